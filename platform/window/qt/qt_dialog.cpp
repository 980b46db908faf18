// The toolkit's dialog runner: each modal dialog in a window of its own
// (dialog/dialog_shell.h), owned by the window the person is working in.
#include <QApplication>
#include <QMainWindow>

#include "platform/window/dialog/dialog.h"
#include "platform/window/frame.h"
#include "platform/window/message_box.h"
#include "platform/window/qt/dialog/dialog_shell.h"
#include "platform/window/qt/qt_dialog.h"
#include "platform/window/qt/qt_widgets.h"

namespace platform::window {

namespace {

class QtDialogRunner : public DialogRunner {
public:
    // Runs the dialog to its end and returns the model's result, or -1 when there is no
    // application or no template. The widget lives on this stack frame, and m_pNative points at it
    // only for that time.
    INT_PTR RunModal(CDialog& dlg) override {
        if (!QApplication::instance() || !dlg.Template()) return -1;
        QWidget* parent = nullptr;
        if (CDialog* owner = dlg.ParentDialog()) parent = static_cast<QWidget*>(owner->m_pNative);
        if (!parent && dlg.ParentFrame()) parent = FrameAccess::Widget(*dlg.ParentFrame());
        // Without an owner the dialog belongs to the window that is active,
        // as the main window owns its dialogs: it then stays above it and
        // out of the taskbar. With the main window hidden (the cat on the
        // desktop) it stands alone, so that it can be found.
        if (!parent) parent = QApplication::activeModalWidget();
        if (!parent) parent = QApplication::activeWindow();
        if (!parent)
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && qobject_cast<QMainWindow*>(top)) parent = top;
        if (parent && !parent->isVisible()) parent = nullptr;
        DialogWidget widget(dlg, parent);
        // Set before InitDialog, so a dialog opened from there with this one as its parent finds
        // its owner's widget.
        dlg.m_pNative = &widget;
        widget.Build();
        widget.Place();
        // Runs after Build has connected the view, so what it changes in the controls shows up in
        // the widgets.
        dlg.InitDialog();
        int result = dlg.Result();
        // InitDialog may already have ended the dialog, and exec() would then show it again and
        // wait for an end that has passed. The value exec() returns is not used, since the model
        // holds the result.
        if (!dlg.Ended()) {
            widget.exec();
            result = dlg.Result();
        }
        widget.Detach();
        dlg.m_pNative = nullptr;
        // The loop can also stop without the model having ended the dialog, for instance when the
        // application quits, and that counts as Cancel.
        return dlg.Ended() ? result : IDCANCEL;
    }
};

}  // namespace

// The runner is created at the first call and keeps no state, so one instance also serves dialogs
// opened from within other dialogs.
DialogRunner& ToolkitDialogRunner() {
    static QtDialogRunner runner;
    return runner;
}

// Null once RunModal has finished with the dialog. The pointer must not be kept, as the widget is
// gone when RunModal returns.
QWidget* DialogWidgetOf(CDialog& dlg) {
    return static_cast<QWidget*>(dlg.m_pNative);
}

}  // namespace platform::window
