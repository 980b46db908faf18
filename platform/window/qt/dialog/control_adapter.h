// One kind of dialog control on the toolkit's side: the widget it is shown
// as, how the model's changes show on it and how what the person does goes
// back through the model's User... calls. The dialog shell finds the
// adapter by the control's kind; the adapters keep no state of their own
// (what one widget needs lives with its connections).
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <string>
#include <utility>

#include "platform/window/dialog/dialog.h"

namespace platform::window {

// What an adapter asks of the dialog it serves.
class DialogShell {
public:
    virtual CDialog& Dialog() = 0;
    // The dialog's window: the parent of every control's widget, the
    // context of their connections, and the filter an edit's keys pass
    // first (the arrow keys step an up-down control's buddy).
    virtual QWidget* DialogWindow() = 0;
    // Where a static's mnemonic goes; null where nothing takes it.
    virtual QWidget* MnemonicTarget(int index) = 0;
    // The dialog font's horizontal base unit, in pixels.
    virtual int BaseUnitX() const = 0;

    ControlState& State(int index) { return Dialog().Controls()[static_cast<std::size_t>(index)]; }

protected:
    ~DialogShell() = default;
};

class ControlAdapter {
public:
    // The control's widget, a child of the dialog's window, with the
    // person's actions wired to the model.
    virtual QWidget* Make(DialogShell& shell, int index) const = 0;
    // The focus the widget takes where the template gives it no tab stop.
    virtual Qt::FocusPolicy UntabbedFocus() const { return Qt::ClickFocus; }
    // The width the control's text needs where it must not be cut (the
    // dialog widens until it fits); 0 for a control that has no such text.
    virtual int NeededWidth(QWidget*) const { return 0; }
    // Before the widgets are placed: a control that takes room from
    // another changes both rectangles.
    virtual void Arrange(DialogShell&, int) const {}
    // Puts the widget where the control's rectangle `r` says.
    virtual void Place(DialogShell&, int, QWidget* w, QRect r) const { w->setGeometry(r); }
    // Shows a change of the model on the widget, its signals blocked, so
    // that it never looks like the person's. Enabled and visible states
    // are the shell's.
    virtual void Show(DialogShell&, int, QWidget*, ControlChange) const {}

protected:
    ~ControlAdapter() = default;
};

// The adapter that shows controls of `kind`; null for a kind it does not
// know, which is then not shown.
const ControlAdapter* AdapterFor(ControlKind kind);

// The adapters, by the kinds they show.
const ControlAdapter& TextAdapter();      // LeftText, CenterText
const ControlAdapter& IconAdapter();      // Icon
const ControlAdapter& FrameAdapter();     // EtchedFrame, BlackFrame
const ControlAdapter& ButtonAdapter();    // PushButton, DefPushButton
const ControlAdapter& CheckBoxAdapter();  // CheckBox
const ControlAdapter& EditAdapter();      // Edit
const ControlAdapter& TrackbarAdapter();  // Trackbar
const ControlAdapter& UpDownAdapter();    // UpDown
const ControlAdapter& ComboBoxAdapter();  // ComboBox
const ControlAdapter& ListBoxAdapter();   // ListBox
const ControlAdapter& ListViewAdapter();  // ListView

inline QString FromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

inline std::string ToUtf8(const QString& s) {
    return s.toUtf8().toStdString();
}

// Runs `act` once the event being handled is over: the dialog may refill a
// list in what it does, which must not happen under the list's own event.
template <class Act>
void AfterThisEvent(DialogShell& shell, Act act) {
    QMetaObject::invokeMethod(shell.DialogWindow(), std::move(act), Qt::QueuedConnection);
}

// The control's rectangle in the dialog's client area.
inline QRect RectOf(const ControlState& c) {
    return QRect(c.rect.left, c.rect.top, c.rect.right - c.rect.left, c.rect.bottom - c.rect.top);
}

}  // namespace platform::window
