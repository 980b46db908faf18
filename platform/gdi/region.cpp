/*
 * Does set arithmetic on pixel areas held as lists of half-open rectangles that do not overlap.
 * Union adds only the parts not yet covered and Intersect pairs up the two lists, so both keep
 * that rule. SubtractAll does the cutting for union, difference and comparison, and Coalesce
 * shortens the lists that the combining operations leave. One area can still be cut up in
 * different ways, so equality compares coverage, not lists.
 */
#include <algorithm>
#include <cstdint>

#include "platform/gdi/gdi.h"

namespace gdi {
namespace {

// Appends to `out` the parts of `a` outside `b` (at most four bands).
void SubtractRect(const RECT& a, const RECT& b, std::vector<RECT>& out) {
    const RECT i = IntersectRect(a, b);
    if (IsRectEmpty(i)) {
        out.push_back(a);
        return;
    }
    // The top and bottom bands take the full width and the side bands only the rows of the
    // overlap, so the pieces stay disjoint. Taking {2,3,5,6} out of {0,0,10,10} leaves {0,0,10,3},
    // {0,6,10,10}, {0,3,2,6} and {5,3,10,6}.
    if (a.top < i.top) out.push_back({a.left, a.top, a.right, i.top});
    if (i.bottom < a.bottom) out.push_back({a.left, i.bottom, a.right, a.bottom});
    if (a.left < i.left) out.push_back({a.left, i.top, i.left, i.bottom});
    if (i.right < a.right) out.push_back({i.right, i.top, a.right, i.bottom});
}

std::vector<RECT> SubtractAll(std::vector<RECT> rects, const std::vector<RECT>& minus) {
    std::vector<RECT> next;
    for (const RECT& m : minus) {
        next.clear();
        // Each cut works on what the earlier cuts left, so the survivors lie outside every
        // rectangle of minus.
        for (const RECT& r : rects) SubtractRect(r, m, next);
        rects.swap(next);
        if (rects.empty()) break;
    }
    return rects;
}

// Joins neighbours that share a full edge, so that repeated invalidation of
// the same area does not grow the list without bound.
void Coalesce(std::vector<RECT>& rects) {
    bool merged = true;
    // A merge restarts the scan, as the grown rectangle may now fit one passed over before:
    // {2,0,4,1} and {2,1,4,2} join into {2,0,4,2}, which then joins {0,0,2,2}. Each merge removes
    // one rectangle, so the loop ends.
    while (merged) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i) {
            for (size_t j = i + 1; j < rects.size(); ++j) {
                RECT& a = rects[i];
                const RECT& b = rects[j];
                const bool sameRows = a.top == b.top && a.bottom == b.bottom;
                const bool sameCols = a.left == b.left && a.right == b.right;
                if (sameRows && (a.right == b.left || b.right == a.left)) {
                    a.left = std::min(a.left, b.left);
                    a.right = std::max(a.right, b.right);
                } else if (sameCols && (a.bottom == b.top || b.bottom == a.top)) {
                    a.top = std::min(a.top, b.top);
                    a.bottom = std::max(a.bottom, b.bottom);
                } else {
                    continue;
                }
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                merged = true;
                break;
            }
        }
    }
}

}  // namespace

Region::Region(const RECT& r) {
    if (!IsRectEmpty(r)) m_rects.push_back(r);
}

RECT Region::Bounds() const {
    RECT b{};
    for (const RECT& r : m_rects) b = UnionRect(b, r);
    return b;
}

bool Region::Contains(LONG x, LONG y) const {
    for (const RECT& r : m_rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

void Region::Union(const Region& other) {
    if (other.m_rects.empty()) return;
    std::vector<RECT> added = SubtractAll(other.m_rects, m_rects);
    m_rects.insert(m_rects.end(), added.begin(), added.end());
    Coalesce(m_rects);
}

void Region::Intersect(const Region& other) {
    std::vector<RECT> out;
    for (const RECT& a : m_rects)
        for (const RECT& b : other.m_rects) {
            const RECT i = IntersectRect(a, b);
            if (!IsRectEmpty(i)) out.push_back(i);
        }
    m_rects.swap(out);
    Coalesce(m_rects);
}

void Region::Subtract(const Region& other) {
    if (other.m_rects.empty() || m_rects.empty()) return;
    m_rects = SubtractAll(std::move(m_rects), other.m_rects);
    Coalesce(m_rects);
}

void Region::Offset(LONG dx, LONG dy) {
    // Saturating, so that an absurd offset squeezes rectangles at the edge of
    // the coordinate range instead of wrapping them round.
    std::vector<RECT> out;
    for (const RECT& r : m_rects) {
        const RECT o{SaturatingAdd(r.left, dx), SaturatingAdd(r.top, dy),
                     SaturatingAdd(r.right, dx), SaturatingAdd(r.bottom, dy)};
        // Opposite edges that saturate to the same value leave no area, and such a rectangle is
        // dropped.
        if (!IsRectEmpty(o)) out.push_back(o);
    }
    m_rects.swap(out);
}

bool operator==(const Region& a, const Region& b) {
    // Both directions are needed: one subtraction alone would call a region equal to a larger one
    // that contains it.
    return SubtractAll(a.m_rects, b.m_rects).empty() && SubtractAll(b.m_rects, a.m_rects).empty();
}

}  // namespace gdi
