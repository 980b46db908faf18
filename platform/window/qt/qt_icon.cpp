/*
 * Decodes an icon's PNG images into one QIcon, skipping those that fail to load; a null icon gives
 * an empty QIcon.
 */
#include "platform/window/qt/qt_icon.h"

#include <QPixmap>

namespace platform::window {

QIcon ToQIcon(HICON icon) {
    QIcon q;
    if (!icon) return q;
    for (const auto& png : icon->images) {
        QPixmap pm;
        if (pm.loadFromData(png.data(), static_cast<uint>(png.size()), "PNG")) q.addPixmap(pm);
    }
    return q;
}

}  // namespace platform::window
