#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMoveEvent>
#include <QScreen>
#include <QShortcut>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "platform/window/frame_margins.h"
#include "platform/window/qt/qt_icon.h"
#include "platform/window/qt/qt_widgets.h"
#include "platform/window/qt/x11/x11.h"

namespace platform::window {

namespace {

// How long after a minimise a hide waits (see FrameWnd::ShowWindow).
constexpr int kHideAfterMinimizeMs = 300;
constexpr QSize kDefaultSize(640, 480);
// How long the first show waits for the window manager to tell its
// decoration; openbox answers within a millisecond or two.
constexpr int kFrameExtentsWaitMs = 200;

// The height of a title bar's strip, for judging whether a window can be
// taken hold of where it is.
constexpr int kTitleStrip = 24;

// Counted in 64 bits: QRect's own arithmetic overflows near the integer ends.
std::int64_t OverlapArea(const QRect& a, const QRect& b) {
    const std::int64_t w =
        std::min(std::int64_t{a.x()} + a.width(), std::int64_t{b.x()} + b.width()) -
        std::max(a.x(), b.x());
    const std::int64_t h =
        std::min(std::int64_t{a.y()} + a.height(), std::int64_t{b.y()} + b.height()) -
        std::max(a.y(), b.y());
    return (w > 0 && h > 0) ? w * h : 0;
}

// Whether the present screens show the window well enough to be used where
// it is: at least half of it, and its title bar's strip at its full height
// for at least half its width. A window the user left hanging over an edge
// keeps its place; one that lay on a monitor that has gone does not.
bool WellShown(const QRect& r, const QList<QScreen*>& screens) {
    const QRect strip(r.x(), r.y(), r.width(), std::min(r.height(), kTitleStrip));
    std::int64_t shown = 0;
    std::int64_t titleShown = 0;
    for (QScreen* s : screens) {
        const QRect g = s->availableGeometry();
        shown += OverlapArea(r, g);
        if (g.top() <= strip.top() && strip.bottom() <= g.bottom())
            titleShown += OverlapArea(strip, g) / strip.height();
    }
    const std::int64_t area = std::int64_t{r.width()} * r.height();
    return shown * 2 >= area && titleShown * 2 >= r.width();
}

// A stored normal rectangle, made fit for the screens there are now: its
// width and height counted without overflow and held to the virtual screen.
// One the screens do not show well (a monitor that has gone, a corrupt
// settings file) comes back whole on the screen that shows most of it, by
// the shortest move and at its size where that fits, or at the primary
// screen's top-left when no screen shows any of it. Empty or inverted
// rectangles give an invalid QRect: no geometry is set from them.
QRect SaneNormalRect(const RECT& r) {
    const std::int64_t w = std::int64_t{r.right} - r.left;
    const std::int64_t h = std::int64_t{r.bottom} - r.top;
    if (w <= 0 || h <= 0) return QRect();
    const QList<QScreen*> screens = QGuiApplication::screens();
    QRect all;
    for (QScreen* s : screens) all |= s->availableGeometry();
    if (all.isEmpty()) all = QRect(0, 0, 640, 480);
    // Positions far beyond any screen are held to a range where QRect's
    // own arithmetic cannot overflow; such a rectangle is moved home below.
    constexpr LONG kFar = 1 << 24;
    QRect out(std::clamp<LONG>(r.left, -kFar, kFar), std::clamp<LONG>(r.top, -kFar, kFar),
              static_cast<int>(std::min<std::int64_t>(w, all.width())),
              static_cast<int>(std::min<std::int64_t>(h, all.height())));
    if (WellShown(out, screens)) return out;

    QScreen* home = nullptr;
    std::int64_t most = 0;
    for (QScreen* s : screens) {
        const std::int64_t a = OverlapArea(out, s->availableGeometry());
        if (a > most) {
            most = a;
            home = s;
        }
    }
    if (!home) {
        QScreen* primary = QGuiApplication::primaryScreen();
        const QRect g = primary ? primary->availableGeometry() : all;
        out.setSize(out.size().boundedTo(g.size()));
        out.moveTopLeft(g.topLeft());
        return out;
    }
    const QRect g = home->availableGeometry();
    out.setSize(out.size().boundedTo(g.size()));
    out.moveTopLeft(QPoint(std::clamp(out.x(), g.x(), g.x() + g.width() - out.width()),
                           std::clamp(out.y(), g.y(), g.y() + g.height() - out.height())));
    return out;
}
// The keys beside the items of the menu bar's popups. Only shown there, as
// text: the window's own shortcut sends the command, and an action's
// shortcut would be live beside it whenever the menu bar has the focus (as
// after a menu closed with Escape), which makes the key ambiguous and sends
// nothing.
void ShowAccelerators(QMenuBar* bar, const std::map<UINT, std::string>& keys) {
    for (QMenu* menu : bar->findChildren<QMenu*>()) {
        for (QAction* a : menu->actions()) {
            auto it = keys.find(ActionCommand(a));
            if (it == keys.end()) continue;
            ShowItemKeys(a, QKeySequence(QString::fromStdString(it->second))
                                .toString(QKeySequence::NativeText));
        }
    }
}

// Whether a show maps the window minimised: the minimising commands, and
// the plain shows of a window that is minimised already.
bool MapsIconic(int nCmdShow, Qt::WindowStates state) {
    switch (nCmdShow) {
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
        case SW_FORCEMINIMIZE:
            return true;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
        case SW_SHOWDEFAULT:
        case SW_SHOWNOACTIVATE:
        case SW_SHOWMAXIMIZED:
            return false;
        default:
            return bool(state & Qt::WindowMinimized);
    }
}

RECT ToRect(const QRect& r) {
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QRect ToQRect(const RECT& r) {
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

FrameMargins ToFrameMargins(const QMargins& m) {
    return FrameMargins{m.left(), m.top(), m.right(), m.bottom()};
}

// The client rectangle the toolkit is to place for a frame rectangle, and
// the frame around a client.
QRect ClientFor(const QRect& frame, const QMargins& m) {
    return ToQRect(ClientFromFrame(ToRect(frame), ToFrameMargins(m)));
}
QRect FrameFor(const QRect& client, const QMargins& m) {
    return ToQRect(FrameFromClient(ToRect(client), ToFrameMargins(m)));
}

// A window the program withdrew keeps the state it was hidden in until the
// program shows it again: the window manager cannot restore a withdrawn
// window, and what some write on it meanwhile (their own _NET_WM_STATE,
// WM_STATE Normal) is no restore.
bool Minimised(const FrameWidget& w) {
    return w.m_hidden && w.m_sizeKnown ? w.m_lastType == SIZE_MINIMIZED : w.m_iconic;
}

}  // namespace

struct FrameWnd::Native {
    QPointer<FrameWidget> widget;
    // Lives as long as the FrameWnd: queued calls check it before they
    // touch the frame, which may be gone before its widget's deferred delete.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

FrameWidget* FrameAccess::Widget(FrameWnd& f) {
    return f.m_native->widget;
}

FrameWidget::FrameWidget(FrameWnd* frame) : m_frame(frame) {
    m_hideTimer.setSingleShot(true);
    QObject::connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        if (m_hidden) hide();
    });
    resize(kDefaultSize);
}

void FrameWidget::RecordNormalGeometry() {
    if (!isVisible() ||
        (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    if (frame == client && QGuiApplication::platformName() == QLatin1String("xcb")) {
        // The toolkit has not heard of the decoration yet (just before and
        // after the map): the frame is the client with the margins learnt
        // from the window manager, the way it was placed.
        m_normalFrame = m_marginsKnown ? FrameFor(client, m_margins) : client;
        return;
    }
    m_normalFrame = frame;
    m_margins = QMargins(client.left() - frame.left(), client.top() - frame.top(),
                         frame.right() - client.right(), frame.bottom() - client.bottom());
    const bool firstTime = !m_marginsKnown;
    m_marginsKnown = true;
    if (firstTime) ApplyPendingFrame();
}

void FrameWidget::ApplyPendingFrame() {
    if (!m_pendingFrameSize.isValid()) return;
    // A size asked for before the decoration was known counted it as
    // client area: give the frame the size that was asked for.
    const QSize want = m_pendingFrameSize.shrunkBy(m_margins);
    m_pendingFrameSize = QSize();
    const std::optional<QPoint> at = std::exchange(m_pendingFramePos, std::nullopt);
    if (!at) {
        if (want != size()) resize(want);
        return;
    }
    // With the place asked for, in client terms: a plain resize would ask
    // for the position the window has at this moment, which just after the
    // map may still be the window manager's first guess (the screen's
    // corner), and the window would stay there.
    const QRect client(*at + QPoint(m_margins.left(), m_margins.top()), want);
    if (client != geometry()) setGeometry(client);
    // A hidden widget keeps its geometry to itself until it is shown, and
    // then hands it over as the frame's: the native window takes it now.
    if (QWindow* h = windowHandle(); h && !isVisible()) h->setGeometry(client);
}

void FrameWidget::ApplyPendingFrameBeforeMap() {
    if (m_marginsKnown || isVisible() || !m_pendingFrameSize.isValid() || !x11::Available()) return;
    // The native window is made (not mapped) to be asked about.
    const std::optional<QMargins> m = x11::RequestFrameExtents(winId(), kFrameExtentsWaitMs);
    if (!m) return;  // learnt at the map instead
    // The window manager counts device pixels; the toolkit's frame, and so
    // the stored placement, logical ones.
    const QWindow* h = windowHandle();
    const FrameMargins logical =
        LogicalFrameMargins(FrameMargins{m->left(), m->top(), m->right(), m->bottom()},
                            h ? h->devicePixelRatio() : 1.0);
    m_margins = QMargins(logical.left, logical.top, logical.right, logical.bottom);
    m_marginsKnown = true;
    ApplyPendingFrame();
}

void FrameWidget::PlaceBeforeMap(bool iconic) {
    QWindow* h = windowHandle();
    // On a window that is minimised already the toolkit maps it at once,
    // in the normal state, when its native geometry is set.
    const bool leaveNative = iconic && (windowState() & Qt::WindowMinimized);
    if (!m_marginsKnown || frameGeometry() != geometry()) {
        // Mapped before, or with no decoration known: the toolkit's frame
        // position, which the window manager takes as the program's own
        // also for the place the window already has (a window mapped again
        // where the window manager put it is placed anew, and
        // QWindow::setGeometry ignores an unchanged rectangle). QWidget::move
        // ignores a move to where the widget already is.
        move(m_normalFrame.topLeft());
        if (h && !iconic) h->setFramePosition(m_normalFrame.topLeft());
        return;
    }
    // The first map, with the decoration learnt from the window manager but
    // not yet known to the toolkit: the client's own rectangle, the same for
    // the widget and its native window. A frame position the toolkit cannot
    // add the decoration to lands on the client, and a native geometry that
    // differs from the widget's at the map ends a minimised start in the
    // normal state.
    const QRect client = ClientFor(m_normalFrame, m_margins);
    setGeometry(client);
    if (h && !leaveNative) h->setGeometry(client);
}

void FrameWidget::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange || m_destroying) return;
    const bool iconic = windowState() & Qt::WindowMinimized;
    if (iconic && !m_iconic) m_minimizedAt.start();
    m_iconic = iconic;
    FrameAccess::NotifySize(*m_frame);
}

void FrameWidget::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    if (m_destroying) return;
    RecordNormalGeometry();
    if (isVisible()) FrameAccess::NotifySize(*m_frame);
}

void FrameWidget::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    if (m_destroying) return;
    RecordNormalGeometry();
    if (auto* v = dynamic_cast<ViewWidget*>(centralWidget())) {
        v->SyncGeometry();
        // The native window's own position may follow the widget's a little
        // later (the platform applies its decoration): look again.
        QTimer::singleShot(0, v, [v] { v->SyncGeometry(); });
    }
}

void FrameWidget::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (m_destroying) return;
    RecordNormalGeometry();
    FrameAccess::NotifySize(*m_frame);
}

void FrameWidget::closeEvent(QCloseEvent* e) {
    // The frame decides (OnClose); the widget is destroyed through it.
    e->ignore();
    if (!m_destroying) FrameAccess::Close(*m_frame);
}

FrameWnd::FrameWnd() : m_native(new Native) {}

FrameWnd::~FrameWnd() {
    if (m_view) m_view->m_frame = nullptr;
    if (m_native->widget) {
        m_native->widget->m_destroying = true;
        if (m_view) {
            if (auto* vw = ViewAccess::Widget(*m_view)) {
                vw->hide();
                vw->setParent(nullptr);
            }
        }
        delete m_native->widget.data();
    }
}

BOOL FrameWnd::Create(const char* title, int platformCode) {
    if (m_native->widget) return FALSE;
    m_platformCode = platformCode;
    m_native->widget = new FrameWidget(this);
    if (title) SetWindowText(title);
    if (m_view) SetActiveView(m_view);
    if (m_menuBar) SetMenu(std::make_unique<Menu>(*m_menuBar).get());
    if (OnCreate() == -1) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

BOOL FrameWnd::IsWindow() const {
    return m_native->widget ? TRUE : FALSE;
}

BOOL FrameWnd::DestroyWindow() {
    FrameWidget* w = m_native->widget;
    if (!w || w->m_destroying) return FALSE;
    w->m_destroying = true;
    w->m_hideTimer.stop();
    if (m_view) {
        if (auto* vw = ViewAccess::Widget(*m_view)) {
            vw->hide();
            vw->setParent(nullptr);
        }
    }
    w->hide();
    // Later: this may run inside one of the widget's own event handlers.
    w->deleteLater();
    m_native->widget = nullptr;
    PostNcDestroy();
    return TRUE;
}

void FrameWnd::SetActiveView(View* view) {
    m_view = view;
    view->m_frame = this;
    FrameWidget* w = m_native->widget;
    if (!w || !view) return;
    ViewWidget* vw = ViewAccess::Widget(*view);
    if (vw && w->centralWidget() != vw) {
        if (w->centralWidget()) w->takeCentralWidget();
        w->setCentralWidget(vw);
    }
}

CommandRoute FrameWnd::Route() const {
    return CommandRoute({m_view ? &m_view->Commands() : nullptr, &m_commands, m_app});
}

BOOL FrameWnd::OnCmdMsg(UINT id) {
    return Route().OnCmdMsg(id);
}

void FrameWnd::UpdatePopupUI(Menu* popup) {
    if (!popup) return;
    const CommandRoute route = Route();
    for (MenuItem& item : popup->Items()) {
        if (item.IsSeparator() || item.IsPopup()) continue;
        CCmdUI ui(item.id, !(item.flags & (MF_GRAYED | MF_DISABLED)), item.flags & MF_CHECKED);
        route.DoUpdate(&ui);
        item.flags &= ~(MF_GRAYED | MF_DISABLED | MF_CHECKED);
        if (!ui.m_bEnabled) item.flags |= MF_GRAYED;
        if (ui.m_bChecked) item.flags |= MF_CHECKED;
        if (ui.m_bTextChanged) item.text = ui.m_strText;
    }
}

BOOL FrameWnd::SetMenu(const Menu* menu) {
    std::unique_ptr<Menu> copy = menu ? std::make_unique<Menu>(*menu) : nullptr;
    m_menuBar = std::move(copy);
    FrameWidget* w = m_native->widget;
    if (!w) return TRUE;
    QMenuBar* bar = w->menuBar();
    bar->clear();
    if (!m_menuBar) return TRUE;
    for (MenuItem& item : m_menuBar->Items()) {
        if (!item.IsPopup()) continue;  // a bar holds popups only
        QMenu* sub = bar->addMenu(QString::fromUtf8(item.text.c_str()));
        BuildQMenu(sub, item.popup.get(), [this](QMenu* q, Menu* model) {
            UpdatePopupUI(model);
            ApplyMenuStates(q, *model);
        });
        QObject::connect(sub, &QMenu::triggered, w, [this, w](QAction* a) {
            const UINT id = ActionCommand(a);
            if (!id) return;
            // As the platform posts WM_COMMAND: the menu has closed first.
            QTimer::singleShot(0, w, [this, id, alive = std::weak_ptr<int>(m_native->alive)] {
                if (!alive.expired()) OnCmdMsg(id);
            });
        });
    }
    ShowAccelerators(bar, m_accelerators);
    return TRUE;
}

void FrameWnd::AddAccelerator(const char* keys, UINT id) {
    m_accelerators[id] = keys;
    FrameWidget* w = m_native->widget;
    if (!w) return;
    auto* shortcut = new QShortcut(QKeySequence(QString::fromUtf8(keys)), w);
    QObject::connect(shortcut, &QShortcut::activated, w,
                     [this, id, alive = std::weak_ptr<int>(m_native->alive)] {
                         if (!alive.expired()) OnCmdMsg(id);
                     });
    ShowAccelerators(w->menuBar(), m_accelerators);
}

void FrameWnd::SetWindowText(const char* text) {
    if (m_native->widget) m_native->widget->setWindowTitle(QString::fromUtf8(text ? text : ""));
}

std::string FrameWnd::GetWindowText() const {
    return m_native->widget ? m_native->widget->windowTitle().toStdString() : std::string();
}

void FrameWnd::SetIcon(HICON icon) {
    if (!m_native->widget || !icon) return;
    m_native->widget->setWindowIcon(ToQIcon(icon));
}

BOOL FrameWnd::ShowWindow(int nCmdShow) {
    FrameWidget* w = m_native->widget;
    if (!w) return FALSE;
    const BOOL wasVisible = w->m_hidden ? FALSE : TRUE;
    const bool iconic = MapsIconic(nCmdShow, w->windowState());
    if (nCmdShow != SW_HIDE) {
        w->m_hideTimer.stop();
        w->m_hidden = false;
        // Mapped again after a hide, a window that the window manager placed
        // itself is placed anew (openbox: the top-left corner). Asking for
        // its place, even the same one, makes the place the program's own.
        // Before the first map the stored frame becomes the client rectangle
        // that gives it, so the window manager is asked for it at once.
        if (!w->isVisible()) w->ApplyPendingFrameBeforeMap();
        if (!w->isVisible() && w->m_normalFrame.isValid()) w->PlaceBeforeMap(iconic);
        // A withdrawn window is taken on in the state its WM_HINTS ask for.
        // The toolkit writes them only when it changes the state itself, so
        // after a minimise by the window manager and a hide they would still
        // say normal, and a minimised show would come back in the normal
        // state (ending desktop mode).
        if (!w->isVisible() && w->testAttribute(Qt::WA_WState_Created))
            x11::SetInitialState(w->winId(), iconic);
    }
    auto activate = [w] {
        w->raise();
        w->activateWindow();
    };
    switch (nCmdShow) {
        case SW_HIDE: {
            w->m_hidden = true;
            const qint64 since = w->m_minimizedAt.isValid() ? w->m_minimizedAt.elapsed() : -1;
            if (w->m_iconic && since >= 0 && since < kHideAfterMinimizeMs)
                w->m_hideTimer.start(static_cast<int>(kHideAfterMinimizeMs - since));
            else
                w->hide();
            break;
        }
        case SW_SHOWNORMAL:
        case SW_RESTORE:
        case SW_SHOWDEFAULT:
            w->showNormal();
            activate();
            break;
        case SW_SHOWNOACTIVATE:
            w->setAttribute(Qt::WA_ShowWithoutActivating, true);
            w->showNormal();
            w->setAttribute(Qt::WA_ShowWithoutActivating, false);
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
        case SW_FORCEMINIMIZE:
            w->showMinimized();
            break;
        case SW_SHOWMAXIMIZED:
            w->showMaximized();
            activate();
            break;
        case SW_SHOW:
            w->show();
            activate();
            break;
        case SW_SHOWNA:
            w->setAttribute(Qt::WA_ShowWithoutActivating, true);
            w->show();
            w->setAttribute(Qt::WA_ShowWithoutActivating, false);
            break;
        default:
            w->show();
            break;
    }
    return wasVisible;
}

BOOL FrameWnd::IsWindowVisible() const {
    return m_native->widget && !m_native->widget->m_hidden ? TRUE : FALSE;
}

BOOL FrameWnd::IsIconic() const {
    return m_native->widget && Minimised(*m_native->widget) ? TRUE : FALSE;
}

BOOL FrameWnd::IsZoomed() const {
    return m_native->widget && (m_native->widget->windowState() & Qt::WindowMaximized) ? TRUE
                                                                                       : FALSE;
}

namespace {

// Keep-on-top changed in place. QWidget::setWindowFlags would make a new
// native window, which the window manager places anew; on X11 a change of
// the native window's own flag makes one at its next map, without the
// menu bar and the view in it: there the window manager's state is set
// directly and the widget only remembers the flag.
void SetStaysOnTop(QWidget* w, bool on) {
    Qt::WindowFlags flags = w->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    w->overrideWindowFlags(flags);
    QWindow* h = w->windowHandle();
    if (!h) return;  // made with the flag
    if (x11::Available())
        x11::SetAbove(w->winId(), on);
    else
        h->setFlags(flags);
}

}  // namespace

BOOL FrameWnd::SetWindowPos(InsertAfter insertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    FrameWidget* w = m_native->widget;
    if (!w) return FALSE;
    if (!(nFlags & SWP_NOZORDER)) {
        switch (insertAfter) {
            case InsertAfter::TopMost:
                SetStaysOnTop(w, true);
                break;
            case InsertAfter::NoTopMost:
                SetStaysOnTop(w, false);
                break;
            case InsertAfter::Bottom:
                SetStaysOnTop(w, false);
                w->lower();
                break;
            case InsertAfter::Top:
                w->raise();
                break;
        }
    }
    if (!(nFlags & SWP_NOMOVE)) w->move(x, y);
    if (!(nFlags & SWP_NOSIZE)) {
        const QSize frame(cx, cy);
        if (w->m_marginsKnown) {
            w->resize(frame.shrunkBy(w->m_margins));
        } else {
            w->m_pendingFrameSize = frame;
            if (!(nFlags & SWP_NOMOVE)) w->m_pendingFramePos = QPoint(x, y);
            w->resize(frame);
        }
    }
    if (nFlags & SWP_SHOWWINDOW) ShowWindow((nFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (nFlags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
    return TRUE;
}

bool FrameWnd::IsTopMost() const {
    return m_native->widget && (m_native->widget->windowFlags() & Qt::WindowStaysOnTopHint);
}

BOOL FrameWnd::GetWindowPlacement(WINDOWPLACEMENT* wp) const {
    FrameWidget* w = m_native->widget;
    if (!w || !wp) return FALSE;
    wp->length = 44;
    wp->flags = 0;
    if (Minimised(*w)) {
        wp->showCmd = SW_SHOWMINIMIZED;
        if (w->windowState() & Qt::WindowMaximized) wp->flags |= WPF_RESTORETOMAXIMIZED;
    } else if (w->windowState() & Qt::WindowMaximized) {
        wp->showCmd = SW_SHOWMAXIMIZED;
    } else {
        wp->showCmd = SW_SHOWNORMAL;
    }
    // The window manager keeps no icon or maximised position of ours.
    wp->ptMinPosition = POINT{-1, -1};
    wp->ptMaxPosition = POINT{-1, -1};
    QRect normal = w->m_normalFrame;
    if (!normal.isValid()) normal = w->frameGeometry();
    wp->rcNormalPosition = ToRect(normal);
    return TRUE;
}

BOOL FrameWnd::SetWindowPlacement(const WINDOWPLACEMENT* wp) {
    FrameWidget* w = m_native->widget;
    if (!w || !wp || wp->length != 44) return FALSE;
    const QRect normal = SaneNormalRect(wp->rcNormalPosition);
    if (normal.isValid()) {
        // Geometry belongs to the normal state: leave the others first, as
        // a hidden window does not mind.
        if (!w->isVisible() && w->windowState() != Qt::WindowNoState)
            w->setWindowState(Qt::WindowNoState);
        SetWindowPos(HWND_TOP, normal.left(), normal.top(), normal.width(), normal.height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        w->m_normalFrame = normal;
    }
    ShowWindow(static_cast<int>(wp->showCmd));
    return TRUE;
}

RECT FrameWnd::GetWindowRect() const {
    return m_native->widget ? ToRect(m_native->widget->frameGeometry()) : RECT{};
}

void FrameWnd::SetForegroundWindow() {
    if (FrameWidget* w = m_native->widget; w && w->isVisible()) {
        w->raise();
        w->activateWindow();
    }
}

void FrameWnd::UpdateWindow() {
    if (m_view) m_view->UpdateWindow();
}

Menu* FrameWnd::GetSystemMenu(BOOL bRevert) {
    if (bRevert) {
        m_systemMenu.reset();
        return nullptr;
    }
    if (!m_systemMenu) m_systemMenu = std::make_unique<Menu>(MakeSystemMenu(m_platformCode));
    return m_systemMenu.get();
}

void FrameWnd::OnMessage(UINT msg, std::function<LRESULT(WPARAM, LPARAM)> handler) {
    m_messages[msg] = std::move(handler);
}

LRESULT FrameWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
            return OnCmdMsg(static_cast<UINT>(wParam & 0xFFFF)) ? 0 : 1;
        case WM_SYSCOMMAND:
            OnSysCommand(static_cast<UINT>(wParam), lParam);
            return 0;
        case WM_CLOSE:
            OnClose();
            return 0;
        default:
            break;
    }
    auto it = m_messages.find(msg);
    if (it == m_messages.end() || !it->second) return 0;
    auto handler = it->second;
    return handler(wParam, lParam);
}

void FrameWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    QObject* context = m_native->widget ? static_cast<QObject*>(m_native->widget.data())
                                        : QCoreApplication::instance();
    if (!context) return;
    // Delivered only while the window exists, as messages die with it.
    QTimer::singleShot(0, context,
                       [this, alive = std::weak_ptr<int>(m_native->alive), guard = m_native->widget,
                        msg, wParam, lParam] {
                           if (alive.expired() || !guard || m_native->widget != guard) return;
                           SendMessage(msg, wParam, lParam);
                       });
}

void FrameWnd::OnSysCommand(UINT nID, LPARAM lParam) {
    DefaultSysCommand(nID, lParam);
}

void FrameWnd::DefaultSysCommand(UINT nID, LPARAM) {
    switch (nID & 0xFFF0) {
        case SC_MINIMIZE:
            ShowWindow(SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(SW_SHOWMAXIMIZED);
            break;
        case SC_RESTORE:
            ShowWindow(SW_RESTORE);
            break;
        case SC_CLOSE:
            SendMessage(WM_CLOSE, 0, 0);
            break;
        default:
            break;  // the window manager moves and sizes; other items do nothing
    }
}

void FrameWnd::OnClose() {
    DestroyWindow();
}

void FrameWnd::NotifySize() {
    FrameWidget* w = m_native->widget;
    // Only the program's own show ends a hide (see Minimised).
    if (!w || w->m_destroying || w->m_hidden) return;
    UINT type = SIZE_RESTORED;
    int cx = 0, cy = 0;
    if (w->m_iconic) {
        type = SIZE_MINIMIZED;
    } else {
        type = (w->windowState() & Qt::WindowMaximized) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        const QWidget* client = w->centralWidget();
        const QSize s = client ? client->size() : w->size();
        cx = s.width();
        cy = s.height();
    }
    if (w->m_sizeKnown && type == w->m_lastType && cx == w->m_lastCx && cy == w->m_lastCy) return;
    w->m_sizeKnown = true;
    w->m_lastType = type;
    w->m_lastCx = cx;
    w->m_lastCy = cy;
    OnSize(type, cx, cy);
}

int RunMessageLoop() {
    return QApplication::exec();
}

void PostQuitMessage(int exitCode) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

}  // namespace platform::window
