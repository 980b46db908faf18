// The list view in report view: column headings, rows of texts, one row
// chosen at a time; a click and a double click on a row go to the model.
#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>

#include "platform/window/qt/dialog/control_adapter.h"

namespace platform::window {

namespace {

class ListViewControl final : public ControlAdapter {
public:
    QWidget* Make(DialogShell& shell, int index) const override {
        auto* tv = new QTreeWidget(shell.DialogWindow());
        tv->setRootIsDecorated(false);
        tv->setUniformRowHeights(true);
        tv->setItemsExpandable(false);
        tv->setSelectionMode(QAbstractItemView::SingleSelection);
        tv->header()->setSectionsClickable(false);
        tv->header()->setSortIndicatorShown(false);
        tv->header()->setStretchLastSection(false);
        tv->setSortingEnabled(false);
        CDialog& dlg = shell.Dialog();
        const int id = shell.State(index).tmpl.id;
        QWidget* context = shell.DialogWindow();
        // The selection, not the current item: the view makes its first row
        // current when it takes the focus, which selects nothing.
        QObject::connect(tv, &QTreeWidget::itemSelectionChanged, context, [&dlg, id, tv] {
            const QList<QTreeWidgetItem*> chosen = tv->selectedItems();
            dlg.UserSelectItem(id, chosen.isEmpty() ? -1 : tv->indexOfTopLevelItem(chosen.front()));
        });
        QObject::connect(tv, &QTreeWidget::itemClicked, context,
                         [&dlg, id, tv](QTreeWidgetItem* item, int) {
                             dlg.UserClickListItem(id, tv->indexOfTopLevelItem(item));
                         });
        QObject::connect(tv, &QTreeWidget::itemDoubleClicked, context,
                         [&shell, &dlg, id, tv](QTreeWidgetItem* item, int) {
                             const int row = tv->indexOfTopLevelItem(item);
                             AfterThisEvent(
                                 shell, [&dlg, id, row] { dlg.UserDoubleClickListItem(id, row); });
                         });
        return tv;
    }

    void Show(DialogShell& shell, int index, QWidget* w, ControlChange what) const override {
        auto* tv = static_cast<QTreeWidget*>(w);
        const ControlState& c = shell.State(index);
        switch (what) {
            case ControlChange::Selection: {
                QTreeWidgetItem* item = c.curSel >= 0 ? tv->topLevelItem(c.curSel) : nullptr;
                tv->clearSelection();
                if (item) {
                    tv->setCurrentItem(item);
                    item->setSelected(true);
                }
                break;
            }
            case ControlChange::Columns:
                ShowColumns(shell, c, tv);
                break;
            case ControlChange::Rows:
                ShowRows(c, tv);
                break;
            default:
                break;
        }
    }

private:
    static void ShowColumns(DialogShell& shell, const ControlState& c, QTreeWidget* tv) {
        QStringList headings;
        for (const auto& col : c.columns) headings << FromUtf8(col.heading);
        tv->setColumnCount(std::max<int>(1, static_cast<int>(c.columns.size())));
        tv->setHeaderLabels(headings);
        // Column widths are in the pixels of the classic dialog font (6
        // pixels a character): they grow with the font, and the last column
        // takes what is left of the list.
        const double scale = std::max(1.0, shell.BaseUnitX() / 6.0);
        for (std::size_t i = 0; i + 1 < c.columns.size(); ++i)
            tv->setColumnWidth(static_cast<int>(i), static_cast<int>(c.columns[i].width * scale));
        // The last column ends at the list's edge, whatever scroll bar the
        // list shows.
        tv->header()->setStretchLastSection(true);
        tv->setHeaderHidden(c.columns.empty());
    }

    static void ShowRows(const ControlState& c, QTreeWidget* tv) {
        tv->clear();
        QList<QTreeWidgetItem*> items;
        items.reserve(static_cast<qsizetype>(c.rows.size()));
        for (const auto& row : c.rows) {
            QStringList texts;
            for (const auto& cell : row) texts << FromUtf8(cell);
            items << new QTreeWidgetItem(texts);
        }
        tv->addTopLevelItems(items);
        if (c.curSel >= 0 && c.curSel < tv->topLevelItemCount())
            tv->setCurrentItem(tv->topLevelItem(c.curSel));
    }
};

}  // namespace

const ControlAdapter& ListViewAdapter() {
    static const ListViewControl adapter;
    return adapter;
}

}  // namespace platform::window
