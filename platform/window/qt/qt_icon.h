// Our icon resources as the toolkit's icons: one pixmap for each size.
#pragma once

#include <QIcon>

#include "platform/window/icon.h"

namespace platform::window {

QIcon ToQIcon(HICON icon);

}  // namespace platform::window
