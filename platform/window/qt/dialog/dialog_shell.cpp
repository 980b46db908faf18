#include "platform/window/qt/dialog/dialog_shell.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSignalBlocker>
#include <algorithm>

#include "platform/window/qt/qt_widgets.h"

namespace platform::window {

namespace {

bool IsButton(ControlKind k) {
    return k == ControlKind::PushButton || k == ControlKind::DefPushButton;
}

}  // namespace

DialogWidget::DialogWidget(CDialog& dlg, QWidget* parent) : QDialog(parent), m_dlg(dlg) {
    setWindowTitle(FromUtf8(dlg.Template()->caption));
    // A modal frame: a title, the window menu and the close box, and no
    // minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_rowsTimer.setSingleShot(true);
    m_rowsTimer.setInterval(0);
    m_repaintTimer.setSingleShot(true);
    m_repaintTimer.setInterval(0);
    QObject::connect(&m_repaintTimer, &QTimer::timeout, this, [this] {
        if (!m_dlg.UpdateRegion().IsEmpty()) m_dlg.UpdateWindow();
    });
    QObject::connect(&m_rowsTimer, &QTimer::timeout, this, [this] { SyncDirtyRows(); });
    m_focusConnection = QObject::connect(qApp, &QApplication::focusChanged, this,
                                         [this](QWidget*, QWidget* now) { FocusMoved(now); });
}

DialogWidget::~DialogWidget() {
    QObject::disconnect(m_focusConnection);
}

const ControlAdapter* DialogWidget::AdapterOf(int index) const {
    return AdapterFor(m_dlg.Controls()[static_cast<std::size_t>(index)].tmpl.kind);
}

void DialogWidget::Build() {
    // Base units of the dialog font: the average width of the letters and
    // the font's height.
    const QFontMetrics fm(font());
    const int letters = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int baseX = std::max(1, (letters / 26 + 1) / 2);
    const int baseY = std::max(1, fm.height());
    m_dlg.LayOut(baseX, baseY);
    m_dlg.SetBackgroundColor(RGB(palette().color(QPalette::Window).red(),
                                 palette().color(QPalette::Window).green(),
                                 palette().color(QPalette::Window).blue()));
    const int count = static_cast<int>(m_dlg.Controls().size());
    m_widgets.assign(static_cast<std::size_t>(count), nullptr);
    m_rowsDirty.assign(static_cast<std::size_t>(count), false);
    for (int i = 0; i < count; ++i) {
        const ControlAdapter* adapter = AdapterOf(i);
        QWidget* w = adapter ? adapter->Make(*this, i) : nullptr;
        if (!w) continue;
        if (State(i).tmpl.Has(style::TabStop))
            w->setFocusPolicy(Qt::StrongFocus);
        else
            w->setFocusPolicy(adapter->UntabbedFocus());
        m_widgets[static_cast<std::size_t>(i)] = w;
    }
    // Tab order: the template's order.
    QWidget* previous = nullptr;
    for (QWidget* w : m_widgets) {
        if (!w || w->focusPolicy() == Qt::NoFocus) continue;
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    }
    for (int i = 0; i < count; ++i) SyncAll(i);
    // The templates were measured with a narrower font than most desktops
    // have: widen the whole dialog, keeping its proportions, until every
    // text fits its control.
    const int wideX = (baseX * WidestTextRatio() + 99) / 100;
    if (wideX > baseX) m_dlg.LayOut(wideX, baseY);
    m_baseX = std::max(baseX, wideX);
    for (int i = 0; i < count; ++i)
        if (const ControlAdapter* adapter = AdapterOf(i)) adapter->Arrange(*this, i);
    for (int i = 0; i < count; ++i) {
        if (QWidget* w = m_widgets[static_cast<std::size_t>(i)])
            AdapterOf(i)->Place(*this, i, w, RectOf(State(i)));
    }
    const SIZE size = m_dlg.ClientSize();
    setFixedSize(size.cx, size.cy);
    m_dlg.SetPresenter([this](const RECT& r) {
        update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    });
    // What the dialog invalidates (the Color preview after a colour is
    // chosen) is painted into the backing store soon after, as a view's.
    m_dlg.SetRepaintScheduler([this] { m_repaintTimer.start(); },
                              [this] { m_repaintTimer.stop(); });
    m_dlg.SetView(this);
}

void DialogWidget::Detach() {
    m_repaintTimer.stop();
    m_dlg.SetView(nullptr);
    m_dlg.SetPresenter({});
    m_dlg.SetRepaintScheduler({});
}

void DialogWidget::Place() {
    QWidget* owner = parentWidget();
    QRect area = owner && owner->isVisible() ? owner->frameGeometry()
                                             : (screen() ? screen()->availableGeometry() : QRect());
    if (area.isEmpty()) return;
    QRect r(QPoint(0, 0), size());
    r.moveCenter(area.center());
    // Whole on the screen the owner is on, even when the owner sits at its
    // edge.
    if (QScreen* on = owner ? owner->screen() : screen()) {
        const QRect avail = on->availableGeometry();
        r.moveLeft(
            std::clamp(r.left(), avail.left(), std::max(avail.left(), avail.right() - r.width())));
        r.moveTop(
            std::clamp(r.top(), avail.top(), std::max(avail.top(), avail.bottom() - r.height())));
    }
    move(r.topLeft());
}

void DialogWidget::ControlChanged(int index, ControlChange what) {
    if (index < 0 || index >= static_cast<int>(m_widgets.size())) return;
    if (what == ControlChange::Rows) {
        // Rows come in bursts (a list refilled row by row): shown once the
        // burst is over.
        m_rowsDirty[static_cast<std::size_t>(index)] = true;
        m_rowsTimer.start();
        return;
    }
    Sync(index, what);
}

void DialogWidget::FocusChanged(int index) {
    if (index < 0 || index >= static_cast<int>(m_widgets.size())) return;
    QWidget* w = m_widgets[static_cast<std::size_t>(index)];
    if (!w) return;
    // The model hearing of the person's own move: the widget already has
    // the focus, and an edit tabbed into keeps its text selected.
    if (m_followingPerson && w->hasFocus()) return;
    m_settingFocus = true;
    if (isVisible())
        w->setFocus(Qt::OtherFocusReason);
    else
        m_pendingFocus = w;
    m_settingFocus = false;
    Sync(index, ControlChange::EditSelection);
}

void DialogWidget::Ended(int result) {
    m_rowsTimer.stop();
    done(result);
}

void DialogWidget::reject() {
    // Escape and the close box: the dialog's Cancel decides.
    m_dlg.UserClose();
}

void DialogWidget::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    activateWindow();
    SyncGeometry();
    m_dlg.InvalidateRect(nullptr, TRUE);
    m_dlg.UpdateWindow();
    if (m_pendingFocus) {
        m_settingFocus = true;
        m_pendingFocus->setFocus(Qt::OtherFocusReason);
        m_settingFocus = false;
        m_pendingFocus = nullptr;
    }
}

void DialogWidget::moveEvent(QMoveEvent* e) {
    QDialog::moveEvent(e);
    SyncGeometry();
}

void DialogWidget::paintEvent(QPaintEvent* e) {
    if (m_dlg.BackingStore().IsEmpty()) {
        QPainter(this).fillRect(e->rect(), palette().color(QPalette::Window));
        return;
    }
    PaintBackingStore(this, m_dlg.BackingStore(), e->region());
}

void DialogWidget::keyPressEvent(QKeyEvent* e) {
    if (e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) {
        QDialog::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_dlg.UserPressEnter();
            return;
        case Qt::Key_Escape:
            m_dlg.UserPressEscape();
            return;
        default:
            QDialog::keyPressEvent(e);
    }
}

void DialogWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        const QPoint p = e->position().toPoint();
        m_dlg.UserLButtonUp(POINT{p.x(), p.y()});
    }
    QDialog::mouseReleaseEvent(e);
}

bool DialogWidget::eventFilter(QObject* o, QEvent* e) {
    // The arrow keys in an up-down control's buddy step it.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        for (const ControlState& c : m_dlg.Controls()) {
            if (c.tmpl.kind != ControlKind::UpDown || !c.tmpl.Has(style::ArrowKeys) || c.buddy < 0)
                continue;
            if (o != m_widgets[static_cast<std::size_t>(c.buddy)]) continue;
            if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
                m_dlg.UserStepUpDown(c.tmpl.id, k->key() == Qt::Key_Up ? 1 : -1);
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void DialogWidget::SyncGeometry() {
    const QPoint tl = mapToGlobal(QPoint(0, 0));
    const QRect frame = frameGeometry();
    const RECT client{tl.x(), tl.y(), tl.x() + width(), tl.y() + height()};
    const RECT window{frame.left(), frame.top(), frame.left() + frame.width(),
                      frame.top() + frame.height()};
    const bool resized =
        m_dlg.GetClientRect().right != width() || m_dlg.GetClientRect().bottom != height();
    m_dlg.SetGeometry(window, client);
    if (resized) m_dlg.UpdateWindow();
}

// The small text-less button a static sits beside (just left of it, on its
// line, wherever the template lists it), else the next control that takes
// the focus.
QWidget* DialogWidget::MnemonicTarget(int index) {
    auto& controls = m_dlg.Controls();
    const ControlTemplate& label = controls[static_cast<std::size_t>(index)].tmpl;
    for (std::size_t j = 0; j < controls.size(); ++j) {
        const ControlTemplate& b = controls[j].tmpl;
        if (!IsButton(b.kind) || !b.text.empty()) continue;
        const int gap = label.x - (b.x + b.cx);
        const bool sameLine = b.y < label.y + label.cy && label.y < b.y + b.cy;
        if (sameLine && gap >= 0 && gap <= 4) return m_widgets[j];
    }
    for (std::size_t j = static_cast<std::size_t>(index) + 1; j < controls.size(); ++j) {
        if (controls[j].tmpl.Has(style::TabStop)) return m_widgets[j];
    }
    return nullptr;
}

// How much wider, in hundredths, the widest text needs its control to be;
// at most half as wide again, so a long translation cannot make a dialog
// larger than the screen.
int DialogWidget::WidestTextRatio() {
    int ratio = 100;
    const auto& controls = m_dlg.Controls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlState& c = controls[i];
        QWidget* w = m_widgets[i];
        const int have = c.rect.right - c.rect.left;
        if (!w || have <= 0 || c.text.empty() || !c.visible) continue;
        const int need = AdapterOf(static_cast<int>(i))->NeededWidth(w);
        if (need > 0) ratio = std::max(ratio, need * 100 / have + 1);
    }
    return std::min(ratio, 150);
}

void DialogWidget::FocusMoved(QWidget* now) {
    if (m_settingFocus || !now || !isAncestorOf(now)) return;
    for (std::size_t i = 0; i < m_widgets.size(); ++i) {
        QWidget* w = m_widgets[i];
        if (w && (w == now || w->isAncestorOf(now))) {
            m_followingPerson = true;
            m_dlg.UserFocus(m_dlg.Controls()[i].tmpl.id);
            m_followingPerson = false;
            return;
        }
    }
}

void DialogWidget::SyncAll(int index) {
    for (ControlChange what :
         {ControlChange::Text, ControlChange::Enabled, ControlChange::Visible, ControlChange::Check,
          ControlChange::Range, ControlChange::Position, ControlChange::Items,
          ControlChange::Columns, ControlChange::Selection, ControlChange::Swatch})
        Sync(index, what);
    SyncRows(index);
}

void DialogWidget::Sync(int index, ControlChange what) {
    QWidget* w = m_widgets[static_cast<std::size_t>(index)];
    if (!w) return;
    const ControlState& c = State(index);
    const QSignalBlocker block(w);
    switch (what) {
        case ControlChange::Enabled:
            w->setEnabled(c.enabled);
            return;
        case ControlChange::Visible:
            w->setVisible(c.visible);
            return;
        case ControlChange::Selection:
            // A selection is of the rows the model has now.
            if (m_rowsDirty[static_cast<std::size_t>(index)]) SyncRows(index);
            break;
        case ControlChange::Rows:
            m_rowsDirty[static_cast<std::size_t>(index)] = false;
            break;
        default:
            break;
    }
    AdapterOf(index)->Show(*this, index, w, what);
}

void DialogWidget::SyncRows(int index) {
    m_rowsDirty[static_cast<std::size_t>(index)] = false;
    Sync(index, ControlChange::Rows);
}

void DialogWidget::SyncDirtyRows() {
    for (std::size_t i = 0; i < m_rowsDirty.size(); ++i)
        if (m_rowsDirty[i]) SyncRows(static_cast<int>(i));
}

}  // namespace platform::window
