#include <QCursor>

#include "platform/window/pointer.h"

namespace platform::window {

POINT ToolkitPointer::GetCursorPos() const {
    const QPoint p = QCursor::pos();
    return POINT{p.x(), p.y()};
}

}  // namespace platform::window
