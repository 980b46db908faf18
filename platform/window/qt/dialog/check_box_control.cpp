// The automatic check box: the model flips the state on the click and the
// widget shows what the model holds, the third state included.
#include <QCheckBox>

#include "platform/window/qt/dialog/control_adapter.h"
#include "platform/window/qt/dialog/control_looks.h"

namespace platform::window {

namespace {

class CheckBoxControl final : public ControlAdapter {
public:
    QWidget* Make(DialogShell& shell, int index) const override {
        auto* b = new QCheckBox(shell.DialogWindow());
        CDialog& dlg = shell.Dialog();
        // `clicked` fires for a click but not for setCheckState, so showing the model's state is
        // not reported back as a new click. Qt has already flipped the widget's own mark by then;
        // a Check change writes the model's state over it.
        QObject::connect(b, &QCheckBox::clicked, shell.DialogWindow(),
                         [&dlg, id = shell.State(index).tmpl.id] { dlg.UserClick(id); });
        return b;
    }

    int NeededWidth(QWidget* w) const override { return w->sizeHint().width(); }

    void Show(DialogShell& shell, int index, QWidget* w, ControlChange what) const override {
        auto* b = static_cast<QCheckBox*>(w);
        const ControlState& c = shell.State(index);
        if (what == ControlChange::Text) {
            b->setText(FromUtf8(c.text));
        } else if (what == ControlChange::Check) {
            // The third state is allowed only while it is shown. Left on, Qt's own step on a click
            // would take an unchecked box to partially checked instead of checked.
            b->setTristate(c.check == BST_INDETERMINATE);
            // A value other than BST_CHECKED or BST_INDETERMINATE shows as unchecked.
            b->setCheckState(c.check == BST_CHECKED         ? Qt::Checked
                             : c.check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                            : Qt::Unchecked);
        } else if (what == ControlChange::Swatch) {
            ShowSwatch(b, c.swatch);
        }
    }
};

}  // namespace

const ControlAdapter& CheckBoxAdapter() {
    static const CheckBoxControl adapter;
    return adapter;
}

}  // namespace platform::window
