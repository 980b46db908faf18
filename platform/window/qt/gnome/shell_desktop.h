// Desktop mode on GNOME Shell: the cat's pictures shown by Purrl!'s helper
// extension just above the wallpaper, below every window, where no click
// stops; the pointer from the shell, live over every window. The desktop
// surface's store stays the program's, in art pixels: after each batch of
// drawing the painted part of it is one picture, sent once (pictures are
// known again by their pixels) and then only moved, one small call a
// frame.
#pragma once

#include <QDBusConnection>
#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

#include "platform/window/native.h"
#include "platform/window/window.h"

namespace platform::window::gnome {

class ShellExtension;

// The link to the extension that this run of the program uses, made by
// StartShellLink; null before, and where it could not be started.
ShellExtension* ShellLink();
// Starts the link on `bus` (the session bus): empty once the extension
// answered, else why not. A working link is kept; another try makes a new
// one (the person turned the extension on meanwhile).
std::string StartShellLink(const QDBusConnection& bus);
std::string StartShellLink();
// The pointer from the shell, live over every window. While the link is
// not working (not started, the extension gone) the toolkit's own pointer
// serves, as in any other session.
std::unique_ptr<PointerSource> MakeShellPointer();

// The surface over the link. Its lost listener runs when the extension
// goes away while the cat is out, after the one line that says so.
std::unique_ptr<NativeDesktopSurface> MakeShellDesktopSurface(Desktop& desktop, Window& surface);

// The painted pixels of a store rectangle as one picture: the smallest
// rectangle that holds them (empty when none is) and its pixels,
// premultiplied ARGB32 row after row.
struct StorePicture {
    QRect box;
    std::vector<std::uint32_t> pixels;
};
StorePicture PaintedPicture(const gdi::Bitmap& store, const QRect& area);
// Two pictures with the same pixels have the same key.
std::uint64_t PictureKey(const StorePicture& picture);

}  // namespace platform::window::gnome
