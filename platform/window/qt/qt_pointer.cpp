#include <QCursor>

#include "platform/window/pointer.h"
#include "platform/window/qt/qt_art_scale.h"

namespace platform::window {

POINT ToolkitPointer::GetCursorPos() const {
    // In art pixels, as the cat's windows and monitors are.
    const QPoint p = art::ArtFromLogical(QCursor::pos());
    return POINT{p.x(), p.y()};
}

}  // namespace platform::window
