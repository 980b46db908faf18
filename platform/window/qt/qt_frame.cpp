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

}  // namespace

// The frame's window: a FrameWidget.
class QtFrame : public NativeFrame {
public:
    explicit QtFrame(FrameWnd& frame) : m_frame(frame), widget(new FrameWidget(&frame)) {}
    ~QtFrame() override;

    void Destroy() override;
    void SetClient(View* view) override;
    void SetMenuBar(Menu* bar, const std::map<UINT, std::string>& keys) override;
    void AddAccelerator(const std::string& key, UINT id,
                        const std::map<UINT, std::string>& keys) override;
    void SetTitle(const std::string& text) override;
    std::string Title() const override;
    void SetIcon(HICON icon) override;
    BOOL Show(int nCmdShow, bool minimised) override;
    bool Visible() const override;
    bool Iconic() const override;
    bool Zoomed() const override;
    void Stack(InsertAfter insertAfter) override;
    bool TopMost() const override;
    void Move(int x, int y) override;
    void ResizeFrame(int cx, int cy, std::optional<POINT> at) override;
    void NormalWhileHidden() override;
    RECT NormalFrame() const override;
    void SetNormalFrame(const RECT& frame) override;
    RECT FrameRect() const override;
    SIZE ClientSize() const override;
    void Activate() override;
    std::vector<RECT> WorkAreas() const override;

    FrameWnd& m_frame;
    QPointer<FrameWidget> widget;
    QPointer<ViewWidget> client;  // the view's widget in the client area
};

FrameWidget* FrameAccess::Widget(FrameWnd& f) {
    auto* native = static_cast<QtFrame*>(NativeFrameEvents::Of(f));
    return native ? native->widget.data() : nullptr;
}

std::unique_ptr<NativeFrame> MakeNativeFrame(FrameWnd& frame) {
    return std::make_unique<QtFrame>(frame);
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

void FrameWidget::PlaceBeforeMap(bool iconic, bool minimised) {
    QWindow* h = windowHandle();
    switch (PlacementBeforeMap(iconic, minimised, m_marginsKnown, frameGeometry() != geometry())) {
        case MapPlacement::Keep:
            // QXcbWindow::setGeometry leaves the minimised state, and the
            // map gives the native window the widget's rectangle where the
            // two differ: the widget takes the native window's.
            if (h && geometry() != h->geometry()) setGeometry(h->geometry());
            return;
        case MapPlacement::FramePosition:
            // Taken by the window manager as the program's own also for the
            // place the window already has (a window mapped again where the
            // window manager put it is placed anew, and QWindow::setGeometry
            // ignores an unchanged rectangle). QWidget::move ignores a move
            // to where the widget already is.
            move(m_normalFrame.topLeft());
            if (h) h->setFramePosition(m_normalFrame.topLeft());
            return;
        case MapPlacement::ClientRect: {
            // The same for the widget and its native window. A frame
            // position the toolkit cannot add the decoration to lands on
            // the client.
            const QRect client = ClientFor(m_normalFrame, m_margins);
            setGeometry(client);
            if (h) h->setGeometry(client);
            return;
        }
    }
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

namespace {

// The view's widget leaves the frame's before that goes: the view lives on.
void TakeOutClient(ViewWidget* vw) {
    if (!vw) return;
    vw->hide();
    vw->setParent(nullptr);
}

}  // namespace

QtFrame::~QtFrame() {
    if (widget) {
        widget->m_destroying = true;
        TakeOutClient(client);
        delete widget.data();
    }
}

void QtFrame::Destroy() {
    FrameWidget* w = widget;
    if (!w || w->m_destroying) return;
    w->m_destroying = true;
    w->m_hideTimer.stop();
    TakeOutClient(client);
    w->hide();
    // Later: this may run inside one of the widget's own event handlers.
    w->deleteLater();
    widget = nullptr;
}

void QtFrame::SetClient(View* view) {
    FrameWidget* w = widget;
    ViewWidget* vw = ViewAccess::Widget(*view);
    client = vw;
    if (vw && w->centralWidget() != vw) {
        if (w->centralWidget()) w->takeCentralWidget();
        w->setCentralWidget(vw);
    }
}

void QtFrame::SetMenuBar(Menu* model, const std::map<UINT, std::string>& keys) {
    FrameWidget* w = widget;
    QMenuBar* bar = w->menuBar();
    bar->clear();
    if (!model) return;
    FrameWnd* frame = &m_frame;
    for (MenuItem& item : model->Items()) {
        if (!item.IsPopup()) continue;  // a bar holds popups only
        QMenu* sub = bar->addMenu(QString::fromUtf8(item.text.c_str()));
        BuildQMenu(sub, item.popup.get(), [frame](QMenu* q, Menu* popup) {
            frame->UpdatePopupUI(popup);
            ApplyMenuStates(q, *popup);
        });
        QObject::connect(sub, &QMenu::triggered, w, [frame, w](QAction* a) {
            const UINT id = ActionCommand(a);
            if (!id) return;
            // As the platform posts WM_COMMAND: the menu has closed first.
            QTimer::singleShot(0, w, [frame, id, alive = NativeFrameEvents::Alive(*frame)] {
                if (!alive.expired()) frame->OnCmdMsg(id);
            });
        });
    }
    ShowAccelerators(bar, keys);
}

void QtFrame::AddAccelerator(const std::string& keys, UINT id,
                             const std::map<UINT, std::string>& all) {
    FrameWidget* w = widget;
    FrameWnd* frame = &m_frame;
    auto* shortcut = new QShortcut(QKeySequence(QString::fromStdString(keys)), w);
    QObject::connect(shortcut, &QShortcut::activated, w,
                     [frame, id, alive = NativeFrameEvents::Alive(*frame)] {
                         if (!alive.expired()) frame->OnCmdMsg(id);
                     });
    ShowAccelerators(w->menuBar(), all);
}

void QtFrame::SetTitle(const std::string& text) {
    widget->setWindowTitle(QString::fromStdString(text));
}

std::string QtFrame::Title() const {
    return widget->windowTitle().toStdString();
}

void QtFrame::SetIcon(HICON icon) {
    widget->setWindowIcon(ToQIcon(icon));
}

BOOL QtFrame::Show(int nCmdShow, bool minimised) {
    FrameWidget* w = widget;
    const BOOL wasVisible = w->m_hidden ? FALSE : TRUE;
    const bool iconic = ShowMapsIconic(nCmdShow, minimised);
    if (nCmdShow != SW_HIDE) {
        w->m_hideTimer.stop();
        w->m_hidden = false;
        // Mapped again after a hide, a window that the window manager placed
        // itself is placed anew (openbox: the top-left corner). Asking for
        // its place, even the same one, makes the place the program's own.
        // Before the first map the stored frame becomes the client rectangle
        // that gives it, so the window manager is asked for it at once.
        if (!w->isVisible()) w->ApplyPendingFrameBeforeMap();
        if (!w->isVisible() && w->m_normalFrame.isValid()) w->PlaceBeforeMap(iconic, minimised);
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

bool QtFrame::Visible() const {
    return !widget->m_hidden;
}

bool QtFrame::Iconic() const {
    return widget->m_iconic;
}

bool QtFrame::Zoomed() const {
    return bool(widget->windowState() & Qt::WindowMaximized);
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

void QtFrame::Stack(InsertAfter insertAfter) {
    FrameWidget* w = widget;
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

void QtFrame::Move(int x, int y) {
    widget->move(x, y);
}

void QtFrame::ResizeFrame(int cx, int cy, std::optional<POINT> at) {
    FrameWidget* w = widget;
    const QSize frame(cx, cy);
    if (w->m_marginsKnown) {
        w->resize(frame.shrunkBy(w->m_margins));
    } else {
        w->m_pendingFrameSize = frame;
        if (at) w->m_pendingFramePos = QPoint(at->x, at->y);
        w->resize(frame);
    }
}

bool QtFrame::TopMost() const {
    return bool(widget->windowFlags() & Qt::WindowStaysOnTopHint);
}

void QtFrame::NormalWhileHidden() {
    FrameWidget* w = widget;
    if (!w->isVisible() && w->windowState() != Qt::WindowNoState)
        w->setWindowState(Qt::WindowNoState);
}

RECT QtFrame::NormalFrame() const {
    QRect normal = widget->m_normalFrame;
    if (!normal.isValid()) normal = widget->frameGeometry();
    return ToRect(normal);
}

void QtFrame::SetNormalFrame(const RECT& frame) {
    widget->m_normalFrame = ToQRect(frame);
}

RECT QtFrame::FrameRect() const {
    return ToRect(widget->frameGeometry());
}

SIZE QtFrame::ClientSize() const {
    const QWidget* c = widget->centralWidget();
    const QSize s = c ? c->size() : widget->size();
    return SIZE{s.width(), s.height()};
}

void QtFrame::Activate() {
    if (FrameWidget* w = widget; w->isVisible()) {
        w->raise();
        w->activateWindow();
    }
}

std::vector<RECT> QtFrame::WorkAreas() const {
    // The primary screen comes first in the toolkit's list.
    std::vector<RECT> out;
    for (QScreen* s : QGuiApplication::screens()) out.push_back(ToRect(s->availableGeometry()));
    return out;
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
