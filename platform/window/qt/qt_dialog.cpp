// Dialogs on screen: a QDialog whose background is the dialog's backing
// store (the About picture and the Color preview are drawn with our gdi) and
// one widget per control of the template, placed from dialog units with the
// desktop's own font. The widgets mirror the model; what the person does
// goes back through the model's User... calls. The program's own changes are
// made with the widgets' signals blocked, so they never look like a person's.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/window/dialog/dialog.h"
#include "platform/window/frame.h"
#include "platform/window/icon.h"
#include "platform/window/message_box.h"
#include "platform/window/qt/qt_dialog.h"
#include "platform/window/qt/qt_dialog_looks.h"
#include "platform/window/qt/qt_icon.h"
#include "platform/window/qt/qt_widgets.h"

namespace platform::window {

namespace {

QString FromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string ToUtf8(const QString& s) {
    return s.toUtf8().toStdString();
}

// A text with its mnemonic marker removed ("&&" stays one '&').
QString WithoutMnemonic(const std::string& text) {
    QString out;
    const QString in = FromUtf8(text);
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '&') {
            if (i + 1 < in.size() && in[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += in[i];
    }
    return out;
}

// An edit's text after a change (typing, a paste) that made it longer than
// `limit`: the characters the change put in stay as far as they fit, the rest
// of the text as it was. *cursor goes after what went in.
QString CutToLimit(const QString& before, const QString& after, int limit, int* cursor) {
    // The change replaced a middle part of `before`: the two share a start and
    // an end.
    const qsizetype most = std::min(before.size(), after.size());
    qsizetype start = 0;
    while (start < most && before[start] == after[start]) ++start;
    qsizetype end = 0;
    while (end < most - start && before[before.size() - 1 - end] == after[after.size() - 1 - end])
        ++end;
    const qsizetype room = std::max<qsizetype>(0, limit - start - end);
    QString inserted = after.mid(start, after.size() - start - end).left(room);
    if (!inserted.isEmpty() && inserted.back().isHighSurrogate()) inserted.chop(1);
    *cursor = static_cast<int>(start + inserted.size());
    return after.left(start) + inserted + after.right(end);
}

bool IsStatic(ControlKind k) {
    return k == ControlKind::LeftText || k == ControlKind::CenterText;
}

bool IsButton(ControlKind k) {
    return k == ControlKind::PushButton || k == ControlKind::DefPushButton;
}

// The up-down control: two small arrow buttons beside its buddy.
class UpDownWidget : public QWidget {
public:
    explicit UpDownWidget(QWidget* parent) : QWidget(parent), up(this), down(this) {
        for (QToolButton* b : {&up, &down}) {
            b->setAutoRepeat(true);
            b->setFocusPolicy(Qt::NoFocus);
            b->setAutoRaise(false);
        }
        up.setArrowType(Qt::UpArrow);
        down.setArrowType(Qt::DownArrow);
    }
    void resizeEvent(QResizeEvent*) override {
        const int h = height() / 2;
        up.setGeometry(0, 0, width(), h);
        down.setGeometry(0, h, width(), height() - h);
    }
    QToolButton up, down;
};

class DialogWidget : public QDialog, public DialogView {
public:
    DialogWidget(CDialog& dlg, QWidget* parent) : QDialog(parent), m_dlg(dlg) {
        setWindowTitle(FromUtf8(dlg.Template()->caption));
        // A modal frame: a title, the window menu and the close box, and
        // no minimise or maximise.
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

    ~DialogWidget() override { QObject::disconnect(m_focusConnection); }

    void Build() {
        // Base units of the dialog font: the average width of the letters
        // and the font's height.
        const QFontMetrics fm(font());
        const int letters = fm.horizontalAdvance(
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        const int baseX = std::max(1, (letters / 26 + 1) / 2);
        const int baseY = std::max(1, fm.height());
        m_dlg.LayOut(baseX, baseY);
        m_dlg.SetBackgroundColor(RGB(palette().color(QPalette::Window).red(),
                                     palette().color(QPalette::Window).green(),
                                     palette().color(QPalette::Window).blue()));
        auto& controls = m_dlg.Controls();
        m_widgets.assign(controls.size(), nullptr);
        m_rowsDirty.assign(controls.size(), false);
        for (std::size_t i = 0; i < controls.size(); ++i) Make(static_cast<int>(i));
        // Tab order: the template's order.
        QWidget* previous = nullptr;
        for (QWidget* w : m_widgets) {
            if (!w || w->focusPolicy() == Qt::NoFocus) continue;
            if (previous) QWidget::setTabOrder(previous, w);
            previous = w;
        }
        for (std::size_t i = 0; i < controls.size(); ++i) SyncAll(static_cast<int>(i));
        // The templates were measured with a narrower font than most
        // desktops have: widen the whole dialog, keeping its proportions,
        // until every text fits its control.
        const int wideX = (baseX * WidestTextRatio() + 99) / 100;
        if (wideX > baseX) m_dlg.LayOut(wideX, baseY);
        m_baseX = std::max(baseX, wideX);
        AdjustRects();
        for (std::size_t i = 0; i < controls.size(); ++i) PlaceWidget(static_cast<int>(i));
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

    void Detach() {
        m_repaintTimer.stop();
        m_dlg.SetView(nullptr);
        m_dlg.SetPresenter({});
        m_dlg.SetRepaintScheduler({});
    }

    void Place() {
        QWidget* owner = parentWidget();
        QRect area = owner && owner->isVisible()
                         ? owner->frameGeometry()
                         : (screen() ? screen()->availableGeometry() : QRect());
        if (!area.isEmpty()) {
            QRect r(QPoint(0, 0), size());
            r.moveCenter(area.center());
            // Whole on the screen the owner is on, even when the owner sits
            // at its edge.
            if (QScreen* on = owner ? owner->screen() : screen()) {
                const QRect avail = on->availableGeometry();
                r.moveLeft(std::clamp(r.left(), avail.left(),
                                      std::max(avail.left(), avail.right() - r.width())));
                r.moveTop(std::clamp(r.top(), avail.top(),
                                     std::max(avail.top(), avail.bottom() - r.height())));
            }
            move(r.topLeft());
        }
    }

    // DialogView
    void ControlChanged(int index, ControlChange what) override {
        if (index < 0 || index >= static_cast<int>(m_widgets.size())) return;
        if (what == ControlChange::Rows) {
            m_rowsDirty[static_cast<std::size_t>(index)] = true;
            m_rowsTimer.start();
            return;
        }
        Sync(index, what);
    }

    void FocusChanged(int index) override {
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
        SyncEditSelection(index);
    }

    void Ended(int result) override {
        m_rowsTimer.stop();
        done(result);
    }

    void reject() override {
        // Escape and the close box: the dialog's Cancel decides.
        m_dlg.UserClose();
    }

protected:
    void showEvent(QShowEvent* e) override {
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

    void moveEvent(QMoveEvent* e) override {
        QDialog::moveEvent(e);
        SyncGeometry();
    }

    void paintEvent(QPaintEvent* e) override {
        if (m_dlg.BackingStore().IsEmpty()) {
            QPainter(this).fillRect(e->rect(), palette().color(QPalette::Window));
            return;
        }
        PaintBackingStore(this, m_dlg.BackingStore(), e->region());
    }

    void keyPressEvent(QKeyEvent* e) override {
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

    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) {
            const QPoint p = e->position().toPoint();
            m_dlg.UserLButtonUp(POINT{p.x(), p.y()});
        }
        QDialog::mouseReleaseEvent(e);
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        // The arrow keys in an up-down control's buddy step it.
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            for (std::size_t i = 0; i < m_widgets.size(); ++i) {
                const ControlState& c = m_dlg.Controls()[i];
                if (c.tmpl.kind != ControlKind::UpDown || !c.tmpl.Has(style::ArrowKeys) ||
                    c.buddy < 0)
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

private:
    ControlState& State(int index) { return m_dlg.Controls()[static_cast<std::size_t>(index)]; }

    void SyncGeometry() {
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

    QRect Rect(const ControlState& c) const {
        return QRect(c.rect.left, c.rect.top, c.rect.right - c.rect.left,
                     c.rect.bottom - c.rect.top);
    }

    // The control a static's mnemonic goes to: the small text-less button
    // it sits beside (just left of it, on its line, wherever the template
    // lists it), else the next control that takes the focus.
    QWidget* BuddyOf(int index) {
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

    void Make(int index) {
        ControlState& c = State(index);
        const ControlTemplate& t = c.tmpl;
        const int id = t.id;
        const QRect r = Rect(c);
        QWidget* w = nullptr;
        switch (t.kind) {
            case ControlKind::LeftText:
            case ControlKind::CenterText: {
                auto* label = new QLabel(this);
                label->setAlignment(
                    (t.kind == ControlKind::CenterText ? Qt::AlignHCenter : Qt::AlignLeft) |
                    Qt::AlignTop);
                label->setWordWrap(!t.Has(style::NoWrap) && t.kind == ControlKind::CenterText);
                label->setTextFormat(Qt::PlainText);
                // Texts paint their own background over what the dialog
                // draws beneath (the About picture), as static texts do.
                label->setAutoFillBackground(true);
                // Text never clips: a label one line high may grow to its
                // text's width and height.
                label->setMinimumSize(0, 0);
                w = label;
                break;
            }
            case ControlKind::Icon: {
                auto* label = new QLabel(this);
                const long resId = std::atol(t.text.c_str());
                const platform::module::Module* module =
                    m_dlg.m_pModule ? m_dlg.m_pModule : GetResourceModule();
                if (HICON icon = LoadIconA(module, static_cast<UINT>(resId))) {
                    const int side = std::max(16, std::min(r.width(), r.height()));
                    label->setPixmap(ToQIcon(icon).pixmap(QSize(side, side)));
                }
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                w = label;
                break;
            }
            case ControlKind::EtchedFrame: {
                auto* f = new QFrame(this);
                f->setFrameStyle(QFrame::Box | QFrame::Sunken);
                f->setAttribute(Qt::WA_TransparentForMouseEvents);
                w = f;
                break;
            }
            case ControlKind::BlackFrame: {
                auto* f = new QFrame(this);
                f->setFrameStyle(r.height() <= 3 ? (QFrame::HLine | QFrame::Sunken)
                                                 : (QFrame::Box | QFrame::Plain));
                f->setAttribute(Qt::WA_TransparentForMouseEvents);
                w = f;
                break;
            }
            case ControlKind::PushButton:
            case ControlKind::DefPushButton: {
                auto* b = new QPushButton(this);
                b->setAutoDefault(false);
                b->setDefault(t.kind == ControlKind::DefPushButton);
                QObject::connect(b, &QPushButton::clicked, this,
                                 [this, id] { m_dlg.UserClick(id); });
                w = b;
                break;
            }
            case ControlKind::CheckBox: {
                auto* b = new QCheckBox(this);
                QObject::connect(b, &QCheckBox::clicked, this, [this, id] { m_dlg.UserClick(id); });
                w = b;
                break;
            }
            case ControlKind::Edit: {
                auto* e = new QLineEdit(this);
                e->installEventFilter(this);
                QObject::connect(e, &QLineEdit::textEdited, this,
                                 [this, index](const QString& text) { Edited(index, text); });
                w = e;
                break;
            }
            case ControlKind::Trackbar: {
                auto* s = new QSlider(Qt::Horizontal, this);
                s->setTickPosition(t.Has(style::TicksTop) ? QSlider::TicksAbove
                                                          : QSlider::TicksBelow);
                QObject::connect(s, &QSlider::actionTriggered, this,
                                 [this](int action) { m_lastSliderAction = action; });
                QObject::connect(s, &QSlider::valueChanged, this, [this, id](int value) {
                    m_dlg.UserMoveTrackbar(id, value, SliderCode());
                    m_lastSliderAction = QAbstractSlider::SliderMove;
                });
                w = s;
                break;
            }
            case ControlKind::UpDown: {
                auto* u = new UpDownWidget(this);
                QObject::connect(&u->up, &QToolButton::clicked, this,
                                 [this, id] { m_dlg.UserStepUpDown(id, 1); });
                QObject::connect(&u->down, &QToolButton::clicked, this,
                                 [this, id] { m_dlg.UserStepUpDown(id, -1); });
                u->setFocusPolicy(Qt::NoFocus);
                w = u;
                break;
            }
            case ControlKind::ComboBox: {
                auto* cb = new QComboBox(this);
                cb->setEditable(false);
                QObject::connect(cb, qOverload<int>(&QComboBox::activated), this,
                                 [this, id](int i) { m_dlg.UserSelectItem(id, i); });
                w = cb;
                break;
            }
            case ControlKind::ListBox: {
                auto* lb = new QListWidget(this);
                lb->setSelectionMode(QAbstractItemView::SingleSelection);
                QObject::connect(lb, &QListWidget::currentRowChanged, this,
                                 [this, id](int row) { m_dlg.UserSelectItem(id, row); });
                // Queued: the dialog may refill the list in its handler, which
                // must not happen under the list's own event.
                QObject::connect(lb, &QListWidget::itemDoubleClicked, this,
                                 [this, id, lb](QListWidgetItem* item) {
                                     const int row = lb->row(item);
                                     QMetaObject::invokeMethod(
                                         this,
                                         [this, id, row] { m_dlg.UserDoubleClickListBox(id, row); },
                                         Qt::QueuedConnection);
                                 });
                w = lb;
                break;
            }
            case ControlKind::ListView: {
                auto* tv = new QTreeWidget(this);
                tv->setRootIsDecorated(false);
                tv->setUniformRowHeights(true);
                tv->setItemsExpandable(false);
                tv->setSelectionMode(QAbstractItemView::SingleSelection);
                tv->header()->setSectionsClickable(false);
                tv->header()->setSortIndicatorShown(false);
                tv->header()->setStretchLastSection(false);
                tv->setSortingEnabled(false);
                // The selection, not the current item: the view makes its
                // first row current when it takes the focus, which selects
                // nothing.
                QObject::connect(tv, &QTreeWidget::itemSelectionChanged, this, [this, id, tv] {
                    const QList<QTreeWidgetItem*> chosen = tv->selectedItems();
                    m_dlg.UserSelectItem(
                        id, chosen.isEmpty() ? -1 : tv->indexOfTopLevelItem(chosen.front()));
                });
                QObject::connect(tv, &QTreeWidget::itemClicked, this,
                                 [this, id, tv](QTreeWidgetItem* item, int) {
                                     m_dlg.UserClickListItem(id, tv->indexOfTopLevelItem(item));
                                 });
                QObject::connect(
                    tv, &QTreeWidget::itemDoubleClicked, this,
                    [this, id, tv](QTreeWidgetItem* item, int) {
                        const int row = tv->indexOfTopLevelItem(item);
                        QMetaObject::invokeMethod(
                            this, [this, id, row] { m_dlg.UserDoubleClickListItem(id, row); },
                            Qt::QueuedConnection);
                    });
                w = tv;
                break;
            }
        }
        if (!w) return;
        if (t.Has(style::TabStop))
            w->setFocusPolicy(Qt::StrongFocus);
        else if (t.kind != ControlKind::UpDown)
            w->setFocusPolicy(IsStatic(t.kind) || t.kind == ControlKind::Icon ||
                                      t.kind == ControlKind::EtchedFrame ||
                                      t.kind == ControlKind::BlackFrame
                                  ? Qt::NoFocus
                                  : Qt::ClickFocus);
        m_widgets[static_cast<std::size_t>(index)] = w;
    }

    // How much wider, in hundredths, the widest text needs its control to
    // be; at most half as wide again, so a long translation cannot make a
    // dialog larger than the screen.
    int WidestTextRatio() {
        int ratio = 100;
        const auto& controls = m_dlg.Controls();
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const ControlState& c = controls[i];
            QWidget* w = m_widgets[i];
            const int have = c.rect.right - c.rect.left;
            if (!w || have <= 0 || c.text.empty() || !c.visible) continue;
            const ControlKind k = c.tmpl.kind;
            if (!IsStatic(k) && k != ControlKind::CheckBox && !IsButton(k)) continue;
            int need = w->sizeHint().width();
            if (auto* label = qobject_cast<QLabel*>(w); label && label->wordWrap())
                need = QFontMetrics(label->font()).horizontalAdvance(label->text()) / 2;
            ratio = std::max(ratio, need * 100 / have + 1);
        }
        return std::min(ratio, 150);
    }

    // Rectangles the toolkit draws differently from the template.
    void AdjustRects() {
        auto& controls = m_dlg.Controls();
        for (ControlState& c : controls) {
            if (c.tmpl.kind != ControlKind::UpDown || c.buddy < 0 || !c.tmpl.Has(style::AlignRight))
                continue;
            // At its buddy's right edge, as high as the buddy, which gives up
            // that width.
            ControlState& b = controls[static_cast<std::size_t>(c.buddy)];
            const int width = c.rect.right - c.rect.left;
            b.rect.right -= width;
            c.rect = {b.rect.right, b.rect.top, b.rect.right + width, b.rect.bottom};
        }
    }

    void PlaceWidget(int index) {
        QWidget* w = m_widgets[static_cast<std::size_t>(index)];
        if (!w) return;
        const ControlState& c = State(index);
        QRect r = Rect(c);
        switch (c.tmpl.kind) {
            case ControlKind::Icon:
                r.setSize(r.size().expandedTo(QSize(32, 32)));
                break;
            case ControlKind::BlackFrame:
                if (r.height() <= 3) r.setHeight(3);
                break;
            case ControlKind::ComboBox:
                // The template's height includes the drop-down list.
                r.setHeight(w->sizeHint().height());
                break;
            default:
                break;
        }
        w->setGeometry(r);
        if (IsStatic(c.tmpl.kind)) Sync(index, ControlChange::Text);
    }

    UINT SliderCode() const {
        switch (m_lastSliderAction) {
            case QAbstractSlider::SliderSingleStepAdd:
                return TB_LINEDOWN;
            case QAbstractSlider::SliderSingleStepSub:
                return TB_LINEUP;
            case QAbstractSlider::SliderPageStepAdd:
                return TB_PAGEDOWN;
            case QAbstractSlider::SliderPageStepSub:
                return TB_PAGEUP;
            case QAbstractSlider::SliderToMinimum:
                return TB_TOP;
            case QAbstractSlider::SliderToMaximum:
                return TB_BOTTOM;
            default:
                return TB_THUMBTRACK;
        }
    }

    void Edited(int index, const QString& text) {
        ControlState& c = State(index);
        auto* e = static_cast<QLineEdit*>(m_widgets[static_cast<std::size_t>(index)]);
        const QString before = FromUtf8(c.text);
        // What may be typed is held to the edit's limit; the program may put
        // more, and that text stays as it is. A paste that does not fit goes
        // in as far as there is room, as an edit control takes it.
        if (text.size() > c.limit && text.size() > before.size()) {
            int cursor = 0;
            const QString cut = CutToLimit(before, text, c.limit, &cursor);
            const QSignalBlocker block(e);
            e->setText(cut);
            e->setCursorPosition(cursor);
            QApplication::beep();
            if (cut != before) m_dlg.UserType(c.tmpl.id, ToUtf8(cut));
            return;
        }
        m_dlg.UserType(c.tmpl.id, ToUtf8(text));
    }

    void FocusMoved(QWidget* now) {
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

    void SyncAll(int index) {
        for (ControlChange what :
             {ControlChange::Text, ControlChange::Enabled, ControlChange::Visible,
              ControlChange::Check, ControlChange::Range, ControlChange::Position,
              ControlChange::Items, ControlChange::Columns, ControlChange::Selection,
              ControlChange::Swatch})
            Sync(index, what);
        SyncRows(index);
    }

    void SyncEditSelection(int index) {
        auto* e = qobject_cast<QLineEdit*>(m_widgets[static_cast<std::size_t>(index)]);
        if (!e) return;
        const ControlState& c = State(index);
        const int len = static_cast<int>(e->text().size());
        if (c.selStart == 0 && c.selEnd >= static_cast<int>(c.text.size()))
            e->selectAll();
        else
            e->setSelection(std::min(c.selStart, len),
                            std::max(0, std::min(c.selEnd, len) - std::min(c.selStart, len)));
    }

    void Sync(int index, ControlChange what) {
        QWidget* w = m_widgets[static_cast<std::size_t>(index)];
        if (!w) return;
        const ControlState& c = State(index);
        const QSignalBlocker block(w);
        switch (what) {
            case ControlChange::Text:
                if (auto* label = qobject_cast<QLabel*>(w)) {
                    if (c.tmpl.kind == ControlKind::Icon) break;
                    if (c.tmpl.Has(style::PathEllipsis)) {
                        ShowElidedPath(label, FromUtf8(c.text), Rect(c));
                        break;
                    }
                    QWidget* buddy = c.tmpl.Has(style::NoPrefix) ? nullptr : BuddyOf(index);
                    if (buddy) {
                        label->setTextFormat(Qt::PlainText);
                        label->setText(FromUtf8(c.text));
                        label->setBuddy(buddy);
                    } else {
                        label->setText(c.tmpl.Has(style::NoPrefix) ? FromUtf8(c.text)
                                                                   : WithoutMnemonic(c.text));
                    }
                    // Grow a one-line label to its text rather than clip it.
                    const QSize hint = label->sizeHint();
                    QRect g = Rect(c);
                    if (!label->wordWrap()) g.setWidth(std::max(g.width(), hint.width()));
                    g.setHeight(std::max(g.height(), hint.height()));
                    label->setGeometry(g);
                } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                    b->setText(FromUtf8(c.text));
                } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
                    const QString text = FromUtf8(c.text);
                    if (e->text() != text) e->setText(text);
                }
                break;
            case ControlChange::Enabled:
                w->setEnabled(c.enabled);
                break;
            case ControlChange::Visible:
                w->setVisible(c.visible);
                break;
            case ControlChange::Check:
                if (auto* b = qobject_cast<QCheckBox*>(w)) {
                    b->setTristate(c.check == BST_INDETERMINATE);
                    b->setCheckState(c.check == BST_CHECKED         ? Qt::Checked
                                     : c.check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                                    : Qt::Unchecked);
                }
                break;
            case ControlChange::Range:
            case ControlChange::Position:
                if (auto* s = qobject_cast<QSlider*>(w)) {
                    s->setRange(c.rangeMin, std::max(c.rangeMin, c.rangeMax));
                    s->setTickInterval(std::max(c.ticFreq, 1));
                    s->setSingleStep(std::max(c.lineSize, 1));
                    s->setPageStep(std::max(c.pageSize, 1));
                    s->setValue(c.pos);
                }
                break;
            case ControlChange::Items:
                if (auto* cb = qobject_cast<QComboBox*>(w)) {
                    cb->clear();
                    for (const auto& item : c.items) cb->addItem(FromUtf8(item));
                    cb->setCurrentIndex(c.curSel);
                } else if (auto* lb = qobject_cast<QListWidget*>(w)) {
                    lb->clear();
                    for (const auto& item : c.items) lb->addItem(FromUtf8(item));
                    lb->setCurrentRow(c.curSel);
                }
                break;
            case ControlChange::Selection:
                if (auto* cb = qobject_cast<QComboBox*>(w)) {
                    cb->setCurrentIndex(c.curSel);
                } else if (auto* lb = qobject_cast<QListWidget*>(w)) {
                    lb->setCurrentRow(c.curSel);
                } else if (auto* tv = qobject_cast<QTreeWidget*>(w)) {
                    if (m_rowsDirty[static_cast<std::size_t>(index)]) SyncRows(index);
                    QTreeWidgetItem* item = c.curSel >= 0 ? tv->topLevelItem(c.curSel) : nullptr;
                    tv->clearSelection();
                    if (item) {
                        tv->setCurrentItem(item);
                        item->setSelected(true);
                    }
                }
                break;
            case ControlChange::Columns:
                if (auto* tv = qobject_cast<QTreeWidget*>(w)) {
                    QStringList headings;
                    for (const auto& col : c.columns) headings << FromUtf8(col.heading);
                    tv->setColumnCount(std::max<int>(1, static_cast<int>(c.columns.size())));
                    tv->setHeaderLabels(headings);
                    // Column widths are in the pixels of the classic dialog
                    // font (6 pixels a character): they grow with the font,
                    // and the last column takes what is left of the list.
                    const double scale = std::max(1.0, m_baseX / 6.0);
                    for (std::size_t i = 0; i + 1 < c.columns.size(); ++i)
                        tv->setColumnWidth(static_cast<int>(i),
                                           static_cast<int>(c.columns[i].width * scale));
                    // The last column ends at the list's edge, whatever scroll
                    // bar the list shows.
                    tv->header()->setStretchLastSection(true);
                    tv->setHeaderHidden(c.columns.empty());
                }
                break;
            case ControlChange::Limit:
                break;
            case ControlChange::EditSelection:
                SyncEditSelection(index);
                break;
            case ControlChange::Rows:
                SyncRows(index);
                break;
            case ControlChange::Swatch:
                if (auto* b = qobject_cast<QAbstractButton*>(w)) ShowSwatch(b, c.swatch);
                break;
        }
    }

    void SyncRows(int index) {
        m_rowsDirty[static_cast<std::size_t>(index)] = false;
        auto* tv = qobject_cast<QTreeWidget*>(m_widgets[static_cast<std::size_t>(index)]);
        if (!tv) return;
        const ControlState& c = State(index);
        const QSignalBlocker block(tv);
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

    void SyncDirtyRows() {
        for (std::size_t i = 0; i < m_rowsDirty.size(); ++i)
            if (m_rowsDirty[i]) SyncRows(static_cast<int>(i));
    }

    CDialog& m_dlg;
    std::vector<QWidget*> m_widgets;
    std::vector<bool> m_rowsDirty;
    QTimer m_rowsTimer;
    QTimer m_repaintTimer;
    QMetaObject::Connection m_focusConnection;
    QPointer<QWidget> m_pendingFocus;
    bool m_settingFocus = false;
    bool m_followingPerson = false;
    int m_lastSliderAction = QAbstractSlider::SliderMove;
    int m_baseX = 6;
};

class QtDialogRunner : public DialogRunner {
public:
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
        dlg.m_pNative = &widget;
        widget.Build();
        widget.Place();
        dlg.InitDialog();
        int result = dlg.Result();
        if (!dlg.Ended()) {
            widget.exec();
            result = dlg.Result();
        }
        widget.Detach();
        dlg.m_pNative = nullptr;
        return dlg.Ended() ? result : IDCANCEL;
    }
};

}  // namespace

DialogRunner& ToolkitDialogRunner() {
    static QtDialogRunner runner;
    return runner;
}

QWidget* DialogWidgetOf(CDialog& dlg) {
    return static_cast<QWidget*>(dlg.m_pNative);
}

}  // namespace platform::window
