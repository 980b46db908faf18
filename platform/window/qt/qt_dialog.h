// The toolkit's dialogs, for this folder and its tests.
#pragma once

#include <QWidget>

#include "platform/window/dialog/dialog.h"

namespace platform::window {

DialogRunner& ToolkitDialogRunner();
// The dialog's window while it runs; null otherwise.
QWidget* DialogWidgetOf(CDialog& dlg);

}  // namespace platform::window
