// Menus on screen: QMenus built from the menu models, their states written
// from the update handlers as a popup opens, and popups at a screen point.
#include <QAction>
#include <QGuiApplication>
#include <QScreen>

#include "platform/window/native.h"
#include "platform/window/popup_menu.h"
#include "platform/window/qt/art/art_scale.h"
#include "platform/window/qt/qt_widgets.h"

namespace platform::window {

namespace {

const char kCommandProperty[] = "purrlCommand";
const char kPositionProperty[] = "purrlPosition";
const char kKeysProperty[] = "purrlKeys";

// The item's text, with the keys that send its command after a tab: the
// menu shows them in its shortcut column without owning a shortcut.
QString ItemText(const QAction* a, const std::string& text) {
    QString t = QString::fromUtf8(text.c_str());
    const QString keys = a->property(kKeysProperty).toString();
    return keys.isEmpty() ? t : t + QLatin1Char('\t') + keys;
}

}  // namespace

UINT ActionCommand(const QAction* action) {
    if (!action) return 0;
    const QVariant v = action->property(kCommandProperty);
    return v.isValid() ? v.toUInt() : 0;
}

void BuildQMenu(QMenu* qmenu, Menu* model, const std::function<void(QMenu*, Menu*)>& onOpen) {
    int pos = 0;
    for (MenuItem& item : model->Items()) {
        QAction* a = nullptr;
        if (item.IsSeparator()) {
            a = qmenu->addSeparator();
        } else if (item.IsPopup()) {
            QMenu* sub = qmenu->addMenu(QString::fromUtf8(item.text.c_str()));
            BuildQMenu(sub, item.popup.get(), onOpen);
            a = sub->menuAction();
        } else {
            a = qmenu->addAction(QString::fromUtf8(item.text.c_str()));
            a->setProperty(kCommandProperty, item.id);
        }
        a->setProperty(kPositionProperty, pos++);
    }
    ApplyMenuStates(qmenu, *model);
    if (onOpen)
        QObject::connect(qmenu, &QMenu::aboutToShow, qmenu,
                         [qmenu, model, onOpen] { onOpen(qmenu, model); });
}

void ShowItemKeys(QAction* action, const QString& keys) {
    QString text = action->text();
    if (const qsizetype tab = text.indexOf(QLatin1Char('\t')); tab >= 0) text.truncate(tab);
    action->setProperty(kKeysProperty, keys);
    action->setText(keys.isEmpty() ? text : text + QLatin1Char('\t') + keys);
}

void ApplyMenuStates(QMenu* qmenu, const Menu& model) {
    const auto& items = model.Items();
    for (QAction* a : qmenu->actions()) {
        const QVariant p = a->property(kPositionProperty);
        if (!p.isValid()) continue;
        const int pos = p.toInt();
        if (pos < 0 || pos >= static_cast<int>(items.size())) continue;
        const MenuItem& item = items[static_cast<std::size_t>(pos)];
        if (item.IsSeparator()) continue;
        a->setText(ItemText(a, item.text));
        a->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
        const bool checked = item.flags & MF_CHECKED;
        // A declared toggle is one from the start: a tray host reads that
        // once, when it builds its menu. Any other item is checkable only
        // while checked, as an unchecked one would show an empty box in some
        // styles.
        a->setCheckable(checked || item.checkable);
        a->setChecked(checked);
        QFont f = a->font();
        f.setBold(item.isDefault);
        a->setFont(f);
        if (item.isDefault)
            qmenu->setDefaultAction(a);
        else if (qmenu->defaultAction() == a)
            qmenu->setDefaultAction(nullptr);
    }
}

std::optional<UINT> ShowNativePopupMenu(Menu& popup, UINT nFlags, int x, int y, FrameWnd* owner) {
    QWidget* parent = owner ? static_cast<QWidget*>(FrameAccess::Widget(*owner)) : nullptr;
    QMenu qmenu(parent);
    BuildQMenu(&qmenu, &popup, [owner](QMenu* q, Menu* model) {
        if (owner) owner->UpdatePopupUI(model);
        ApplyMenuStates(q, *model);
    });
    // Screen points come in art pixels; the menu keeps the user's own scale.
    QPoint at = art::LogicalFromArt(QPoint(x, y));
    const QSize size = qmenu.sizeHint();
    if (nFlags & TPM_RIGHTALIGN)
        at.rx() -= size.width();
    else if (nFlags & TPM_CENTERALIGN)
        at.rx() -= size.width() / 2;
    if (nFlags & TPM_BOTTOMALIGN)
        at.ry() -= size.height();
    else if (nFlags & TPM_VCENTERALIGN)
        at.ry() -= size.height() / 2;
    // Either button chooses an item here, which is what TPM_RIGHTBUTTON asks
    // for and harmless without it.
    return ActionCommand(qmenu.exec(at));
}

}  // namespace platform::window
