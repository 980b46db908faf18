// The drop-down list: a choice the person makes goes to the model; the
// items and the choice shown are the model's.
#include <QComboBox>

#include "platform/window/qt/dialog/control_adapter.h"
#include "platform/window/qt/dialog/item_list.h"

namespace platform::window {

namespace {

class ComboBoxControl final : public ControlAdapter {
public:
    QWidget* Make(DialogShell& shell, int index) const override {
        auto* cb = new QComboBox(shell.DialogWindow());
        cb->setEditable(false);
        CDialog& dlg = shell.Dialog();
        QObject::connect(
            cb, qOverload<int>(&QComboBox::activated), shell.DialogWindow(),
            [&dlg, id = shell.State(index).tmpl.id](int i) { dlg.UserSelectItem(id, i); });
        return cb;
    }

    void Place(DialogShell&, int, QWidget* w, QRect r) const override {
        // The template's height includes the drop-down list.
        r.setHeight(w->sizeHint().height());
        w->setGeometry(r);
    }

    void Show(DialogShell& shell, int index, QWidget* w, ControlChange what) const override {
        ShowItemList<QComboBox, &QComboBox::setCurrentIndex>(static_cast<QComboBox*>(w),
                                                             shell.State(index), what);
    }
};

}  // namespace

const ControlAdapter& ComboBoxAdapter() {
    static const ComboBoxControl adapter;
    return adapter;
}

}  // namespace platform::window
