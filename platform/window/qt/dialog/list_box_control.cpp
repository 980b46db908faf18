// The list box: one row chosen at a time; a double click acts on a row.
#include <QListWidget>

#include "platform/window/qt/dialog/control_adapter.h"

namespace platform::window {

namespace {

class ListBoxControl final : public ControlAdapter {
public:
    QWidget* Make(DialogShell& shell, int index) const override {
        auto* lb = new QListWidget(shell.DialogWindow());
        lb->setSelectionMode(QAbstractItemView::SingleSelection);
        CDialog& dlg = shell.Dialog();
        const int id = shell.State(index).tmpl.id;
        QObject::connect(lb, &QListWidget::currentRowChanged, shell.DialogWindow(),
                         [&dlg, id](int row) { dlg.UserSelectItem(id, row); });
        // Queued: the dialog may refill the list in its handler, which must
        // not happen under the list's own event.
        QWidget* context = shell.DialogWindow();
        QObject::connect(lb, &QListWidget::itemDoubleClicked, context,
                         [&dlg, id, lb, context](QListWidgetItem* item) {
                             const int row = lb->row(item);
                             QMetaObject::invokeMethod(
                                 context, [&dlg, id, row] { dlg.UserDoubleClickListBox(id, row); },
                                 Qt::QueuedConnection);
                         });
        return lb;
    }

    void Show(DialogShell& shell, int index, QWidget* w, ControlChange what) const override {
        auto* lb = static_cast<QListWidget*>(w);
        const ControlState& c = shell.State(index);
        if (what == ControlChange::Items) {
            lb->clear();
            for (const auto& item : c.items) lb->addItem(FromUtf8(item));
            lb->setCurrentRow(c.curSel);
        } else if (what == ControlChange::Selection) {
            lb->setCurrentRow(c.curSel);
        }
    }
};

}  // namespace

const ControlAdapter& ListBoxAdapter() {
    static const ListBoxControl adapter;
    return adapter;
}

}  // namespace platform::window
