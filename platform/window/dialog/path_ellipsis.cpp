#include "platform/window/dialog/path_ellipsis.h"

namespace platform::window {
namespace {

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The character boundary at or before `at`.
std::size_t BoundaryBefore(std::string_view s, std::size_t at) {
    while (at > 0 && at < s.size() && IsContinuation(s[at])) --at;
    return at;
}

// The character boundary at or after `at`.
std::size_t BoundaryAfter(std::string_view s, std::size_t at) {
    while (at < s.size() && IsContinuation(s[at])) ++at;
    return at;
}

}  // namespace

std::string ElidePath(const std::string& path, int width,
                      const std::function<int(std::string_view)>& measure) {
    if (measure(path) <= width) return path;
    const std::string_view whole(path);
    // The last component with its separator; a path without one is a
    // single name.
    std::size_t slash = whole.find_last_of('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == whole.size()) slash = 0;
    const std::string_view tail = whole.substr(slash);
    const std::string_view head = whole.substr(0, slash);

    const std::string end = std::string(kEllipsis) + std::string(tail);
    if (measure(end) <= width) {
        // The longest beginning that still fits, found by halving: the
        // width grows with every character kept.
        std::size_t lo = 0, hi = head.size();
        while (lo < hi) {
            const std::size_t mid = BoundaryAfter(head, (lo + hi + 1) / 2);
            if (measure(std::string(head.substr(0, mid)) + end) <= width) {
                lo = mid;
            } else {
                hi = BoundaryBefore(head, mid - 1);
            }
        }
        return std::string(head.substr(0, lo)) + end;
    }
    // Only the end of the name: the shortest cut from its start that fits.
    std::size_t lo = 0, hi = tail.size();
    while (lo < hi) {
        std::size_t mid = BoundaryAfter(tail, (lo + hi) / 2);
        if (mid >= hi) mid = lo;
        if (measure(std::string(kEllipsis) + std::string(tail.substr(mid))) <= width) {
            hi = mid;
        } else {
            lo = BoundaryAfter(tail, mid + 1);
        }
    }
    return std::string(kEllipsis) + std::string(tail.substr(hi));
}

}  // namespace platform::window
