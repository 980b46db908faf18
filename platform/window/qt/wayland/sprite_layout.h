// Which parts of the desktop's store are shown, and how: on Wayland each
// cat image (the cat, its trail, droppings, the thought bubble) is a small
// subsurface of its own over a transparent output, so that what the
// compositor holds and composes grows with the images, not with the
// output. The images are found from the store's painted pixels around
// what changed. For this folder's sources only.
#pragma once

#include <QRect>
#include <QRegion>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gdi/gdi.h"

namespace platform::window::wayland {

// Images nearer than this (store pixels) share a subsurface: a cat and the
// bubble over it, the marks of one trail.
inline constexpr int kSpriteGap = 8;
// More images than this are merged, nearest first: the compositor keeps
// each subsurface's state and composes each on its own.
inline constexpr std::size_t kMaxSprites = 48;

// The painted pixels' bounding box within `r` (empty: none painted).
QRect PaintedBounds(const gdi::Bitmap& store, const QRect& r);

// The sprites after the store changed within `dirty`: the untouched ones as
// they were, every one that `dirty` touches found again from what is now
// painted in it and in `dirty` (`painted` gives the bounding box of what is
// painted in a rectangle). None is empty; none is nearer than `gap` to
// another.
std::vector<QRect> RelaySprites(const std::vector<QRect>& sprites, const QRegion& dirty,
                                const std::function<QRect(const QRect&)>& painted,
                                int gap = kSpriteGap, std::size_t most = kMaxSprites);

// The store's pixels `store` as the compositor takes them, each a
// `scale` x `scale` block of premultiplied ARGB (opaque colour, or
// transparent black where nothing is painted): `out` holds
// store.width() * scale pixels a row, `stride` pixels apart.
void ComposeSprite(const gdi::Bitmap& store, const QRect& store_rect, int scale, std::uint32_t* out,
                   std::ptrdiff_t stride);

}  // namespace platform::window::wayland
