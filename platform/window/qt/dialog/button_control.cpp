// Push buttons: a click goes to the model, which also decides what Enter
// presses, so the toolkit's own default-button handling stays off.
#include <QPushButton>

#include "platform/window/qt/dialog/control_adapter.h"
#include "platform/window/qt/dialog/control_looks.h"

namespace platform::window {

namespace {

class ButtonControl final : public ControlAdapter {
public:
    QWidget* Make(DialogShell& shell, int index) const override {
        const ControlTemplate& t = shell.State(index).tmpl;
        auto* b = new QPushButton(shell.DialogWindow());
        // Inside a QDialog a push button is auto-default unless told otherwise, so merely focusing
        // it would make it the one Enter presses.
        b->setAutoDefault(false);
        b->setDefault(t.kind == ControlKind::DefPushButton);
        CDialog& dlg = shell.Dialog();
        // The id is copied because `t` refers into the model's control list, while the dialog is
        // held by reference and must outlive the connection, which ends with the dialog's window.
        QObject::connect(b, &QPushButton::clicked, shell.DialogWindow(),
                         [&dlg, id = t.id] { dlg.UserClick(id); });
        return b;
    }

    // The hint covers the text plus the style's margins. WidestTextRatio compares it with the
    // laid-out width: 90 needed in 75 gives 90 * 100 / 75 + 1 = 121 hundredths.
    int NeededWidth(QWidget* w) const override { return w->sizeHint().width(); }

    void Show(DialogShell& shell, int index, QWidget* w, ControlChange what) const override {
        auto* b = static_cast<QPushButton*>(w);
        const ControlState& c = shell.State(index);
        if (what == ControlChange::Text)
            b->setText(FromUtf8(c.text));
        else if (what == ControlChange::Swatch)
            ShowSwatch(b, c.swatch);
    }
};

}  // namespace

const ControlAdapter& ButtonAdapter() {
    static const ButtonControl adapter;
    return adapter;
}

}  // namespace platform::window
