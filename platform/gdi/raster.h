// Inside the drawing layer: what the transfers and the picture drawing share
// per pixel: the kinds of destination their loops are specialised for, and
// the nearest-neighbour stepping of stretched source coordinates.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"

namespace gdi::detail {

using i64 = std::int64_t;
using u32 = std::uint32_t;
using u8 = std::uint8_t;

// The destination pixel kinds, as compile-time parameters of the loops.
enum class Dst { Mono, Color, Overlay };

// Calls fn.template operator()<Dst>() for the bitmap's kind, so that one
// switch chooses the specialised loop.
template <class Fn>
decltype(auto) ByDstKind(Bitmap::Kind kind, Fn&& fn) {
    switch (kind) {
        case Bitmap::Kind::Monochrome:
            return fn.template operator()<Dst::Mono>();
        case Bitmap::Kind::Color:
            return fn.template operator()<Dst::Color>();
        case Bitmap::Kind::Overlay:
        default:
            return fn.template operator()<Dst::Overlay>();
    }
}

// Nearest-neighbour stretching of `extent` destination pixels over
// `srcExtent` source pixels: destination pixel i takes source offset
// floor(i * srcExtent / extent). Starting at i0 it steps one destination pixel
// at a time without a division, exactly. Extents are positive and below
// 2^31, i0 below 2^32, so no product overflows.
class NearestStepper {
public:
    NearestStepper(i64 i0, i64 extent, i64 srcExtent)
        : m_offset(i0 * srcExtent / extent),
          m_rem(i0 * srcExtent % extent),
          m_whole(srcExtent / extent),
          m_part(srcExtent % extent),
          m_extent(extent) {}
    i64 Offset() const { return m_offset; }
    void Next() {
        m_offset += m_whole;
        m_rem += m_part;
        if (m_rem >= m_extent) {
            m_rem -= m_extent;
            ++m_offset;
        }
    }

private:
    i64 m_offset, m_rem, m_whole, m_part, m_extent;
};

}  // namespace gdi::detail
