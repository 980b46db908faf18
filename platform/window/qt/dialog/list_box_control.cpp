// The list box: one row chosen at a time; a double click acts on a row.
#include <QListWidget>

#include "platform/window/qt/dialog/control_adapter.h"
#include "platform/window/qt/dialog/item_list.h"

namespace platform::window {

namespace {

// Joins a Qt list to the model's items in both directions. The current row and double clicks go to
// the dialog under the control's id, while item and selection changes in the model come back
// through the shared list helper, which refills the list before it sets the row.
class ListBoxControl final : public ControlAdapter {
public:
    QWidget* Make(DialogShell& shell, int index) const override {
        auto* lb = new QListWidget(shell.DialogWindow());
        lb->setSelectionMode(QAbstractItemView::SingleSelection);
        CDialog& dlg = shell.Dialog();
        const int id = shell.State(index).tmpl.id;
        QObject::connect(lb, &QListWidget::currentRowChanged, shell.DialogWindow(),
                         [&dlg, id](int row) { dlg.UserSelectItem(id, row); });
        QObject::connect(lb, &QListWidget::itemDoubleClicked, shell.DialogWindow(),
                         [&shell, &dlg, id, lb](QListWidgetItem* item) {
                             // The row is read now and passed on as a number, because a refill
                             // before the deferred call would delete the item.
                             const int row = lb->row(item);
                             AfterThisEvent(
                                 shell, [&dlg, id, row] { dlg.UserDoubleClickListBox(id, row); });
                         });
        return lb;
    }

    void Show(DialogShell& shell, int index, QWidget* w, ControlChange what) const override {
        // The template's parameter type picks the setCurrentRow that takes just an int; -1 leaves
        // no row current.
        ShowItemList<QListWidget, &QListWidget::setCurrentRow>(static_cast<QListWidget*>(w),
                                                               shell.State(index), what);
    }
};

}  // namespace

const ControlAdapter& ListBoxAdapter() {
    static const ListBoxControl adapter;
    return adapter;
}

}  // namespace platform::window
