// A path shortened to fit a static control, as the path-ellipsis style
// shows it: the end of the path (the folder one is in) always stays, and
// what is cut goes from the middle.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform::window {

// The ellipsis put where the path was cut (UTF-8).
inline constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// `path` itself when `measure(path)` is at most `width`; otherwise the
// longest beginning of it, the ellipsis and its last component ("/" and the
// name) that fit; when even the ellipsis and the last component do not fit,
// the ellipsis and as much of the end of that component as fits. Cuts fall
// between UTF-8 characters, so a name in any script stays readable.
std::string ElidePath(const std::string& path, int width,
                      const std::function<int(std::string_view)>& measure);

}  // namespace platform::window
