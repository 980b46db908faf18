// Our icon resources as the toolkit's icons: one pixmap for each size.
#pragma once

#include <QIcon>

#include "platform/window/icon.h"

namespace platform::window {

QIcon ToQIcon(HICON icon);
// The same pixmaps under an icon theme's name, for hosts that look the name
// up in their own theme first (a StatusNotifierItem host), when the theme
// has that name; otherwise the pixmaps alone.
QIcon ToNamedQIcon(HICON icon, const QString& themeName);

}  // namespace platform::window
