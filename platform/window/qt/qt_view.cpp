#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "platform/window/frame.h"
#include "platform/window/qt/art/art_scale.h"
#include "platform/window/qt/qt_widgets.h"
#include "platform/window/qt/x11/view_present.h"
#include "platform/window/qt/x11/x11.h"

namespace platform::window {

// The view's window: a ViewWidget, painted from the view's store.
class QtView : public NativeView {
public:
    explicit QtView(View& view) : m_view(view), widget(new ViewWidget(&view)) {
        ViewWidget* w = widget;
        view.SetPresenter([w = QPointer<ViewWidget>(w)](const RECT& r) {
            if (w)
                w->update(
                    w->LogicalFromStore(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top)));
        });
        view.SetRepaintScheduler(
            [w = QPointer<ViewWidget>(w)] {
                if (w) w->ScheduleRepaint();
            },
            [w = QPointer<ViewWidget>(w)] {
                if (w) w->CancelRepaint();
            });
    }
    ~QtView() override { delete widget.data(); }

    bool Visible() const override { return widget && widget->isVisible(); }

    View& m_view;
    QPointer<ViewWidget> widget;
};

std::unique_ptr<NativeView> MakeNativeView(View& view) {
    return std::make_unique<QtView>(view);
}

ViewWidget* ViewAccess::Widget(View& v) {
    auto* native = static_cast<QtView*>(NativeViewEvents::Of(v));
    return native ? native->widget.data() : nullptr;
}

ViewWidget::ViewWidget(View* view) : m_view(view) {
    // Every pixel comes from the backing store: no background of Qt's.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::ClickFocus);
    // On X11 the view is a window of its own, painted straight from the
    // store (see x11/view_present.h) and deaf to pointer motion.
    if (x11::Available()) {
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
    }
    m_repaintTimer.setSingleShot(true);
    m_repaintTimer.setInterval(0);
    QObject::connect(&m_repaintTimer, &QTimer::timeout, this, [this] {
        if (!m_view->UpdateRegion().IsEmpty()) m_view->UpdateWindow();
    });
}

ViewWidget::~ViewWidget() = default;

void ViewWidget::ScheduleRepaint() {
    if (!m_repaintTimer.isActive()) m_repaintTimer.start();
}

void ViewWidget::CancelRepaint() {
    m_repaintTimer.stop();
}

void ViewWidget::SyncGeometry() {
    // The store is in art pixels: the window's device pixels over the art's
    // whole scale there, a partly shown last pixel included.
    const qreal dpr = devicePixelRatioF();
    art::MonitorScale monitor = art::OfWidget(this);
    monitor.scale = m_scale = art::WholeScale(dpr);
    const QSize device = art::ScaledOut(QRect(QPoint(0, 0), size()), dpr).size();
    const QSize store((device.width() + m_scale - 1) / m_scale,
                      (device.height() + m_scale - 1) / m_scale);
    const QPoint tl = monitor.LogicalToArt(mapToGlobal(QPointF(0, 0)));
    const RECT r{tl.x(), tl.y(), tl.x() + store.width(), tl.y() + store.height()};
    m_view->SetGeometry(r, r);
    // A new size was invalidated with erasing: paint it now, so that the
    // window never shows a store without its background.
    if (!m_view->UpdateRegion().IsEmpty()) m_view->UpdateWindow();
}

QRect ViewWidget::LogicalFromStore(const QRect& r) const {
    const qreal dpr = devicePixelRatioF();
    const QRect logical = art::ScaledOut(r, m_scale / dpr);
    // At a fractional ratio the toolkit rounds a logical area to device
    // pixels when it puts it on screen, and may leave out the edge row of a
    // block it painted whole: that block would show half old, half new. A
    // logical pixel more on each side puts every changed block on screen
    // whole; the neighbours painted with it are unchanged.
    if (dpr != std::floor(dpr)) return logical.adjusted(-1, -1, 1, 1);
    return logical;
}

QPoint ViewWidget::StoreFromLogical(QPointF pos) const {
    const QPointF device = pos * devicePixelRatioF();
    return QPoint(static_cast<int>(std::floor(device.x() / m_scale + 1e-9)),
                  static_cast<int>(std::floor(device.y() / m_scale + 1e-9)));
}

void PaintBackingStore(QWidget* widget, gdi::Bitmap& store, const QRegion& damaged) {
    if (store.IsEmpty()) return;
    QPainter p(widget);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect bounds(0, 0, store.Width(), store.Height());
    const qsizetype stride = static_cast<qsizetype>(store.Width()) * 4;
    for (const QRect& dirty : damaged) {
        const QRect r = dirty.intersected(bounds);
        if (r.isEmpty()) continue;
        const auto* first = reinterpret_cast<const uchar*>(store.ColorRow(r.top()) + r.left());
        p.drawImage(r, QImage(first, r.width(), r.height(), stride, QImage::Format_RGB32));
    }
    // The store's pixels are 0x00RRGGBB and drawImage copies that zero byte
    // as it is. On a window buffer with alpha (every window on Wayland) it
    // would be alpha 0 with colour left in: the compositor then adds the
    // picture onto what lies behind, washed out to white. Black painted
    // behind the drawn pixels sets their alpha to opaque and keeps their
    // colour; on a buffer without alpha it changes nothing.
    p.setCompositionMode(QPainter::CompositionMode_DestinationOver);
    for (const QRect& dirty : damaged) p.fillRect(dirty.intersected(bounds), Qt::black);
}

void PaintArtStore(QWidget* widget, gdi::Bitmap& store, const QRegion& damaged, int scale) {
    if (store.IsEmpty()) return;
    QPainter p(widget);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // In device pixels: each store pixel is a scale x scale block of them,
    // whatever the (possibly fractional) ratio of the window.
    const qreal dpr = widget->devicePixelRatioF();
    p.scale(1 / dpr, 1 / dpr);
    const QRect bounds(0, 0, store.Width(), store.Height());
    const qsizetype stride = static_cast<qsizetype>(store.Width()) * 4;
    auto part = [&](const QRect& dirty) {
        return art::ScaledOut(dirty, dpr / scale).intersected(bounds);
    };
    for (const QRect& dirty : damaged) {
        const QRect r = part(dirty);
        if (r.isEmpty()) continue;
        const auto* first = reinterpret_cast<const uchar*>(store.ColorRow(r.top()) + r.left());
        p.drawImage(QRect(r.topLeft() * scale, r.size() * scale),
                    QImage(first, r.width(), r.height(), stride, QImage::Format_RGB32));
    }
    // Opaque, as PaintBackingStore explains.
    p.setCompositionMode(QPainter::CompositionMode_DestinationOver);
    for (const QRect& dirty : damaged) {
        const QRect r = part(dirty);
        if (!r.isEmpty()) p.fillRect(QRect(r.topLeft() * scale, r.size() * scale), Qt::black);
    }
}

x11::ImagePresenter* ViewWidget::DirectPresenter() {
    if (!testAttribute(Qt::WA_PaintOnScreen)) return nullptr;
    const WId id = winId();
    if (!m_presenter || m_presenter->Window() != id) {
        m_presenter = x11::ImagePresenter::ForWindow(id);
        x11::IgnorePointerMotion(id);
    }
    // Store pixels are window pixels only at a device pixel ratio of 1;
    // otherwise the toolkit scales them from its backing store.
    if (m_presenter && devicePixelRatioF() == 1.0) return m_presenter.get();
    setAttribute(Qt::WA_PaintOnScreen, false);
    update();
    return nullptr;
}

QPaintEngine* ViewWidget::paintEngine() const {
    // Painting on screen means no painter of the toolkit's: the pixels go
    // out through the presenter.
    return testAttribute(Qt::WA_PaintOnScreen) ? nullptr : QWidget::paintEngine();
}

void ViewWidget::paintEvent(QPaintEvent* e) {
    gdi::Bitmap& store = m_view->BackingStore();
    if (!testAttribute(Qt::WA_PaintOnScreen)) {
        PaintArtStore(this, store, e->region(), m_scale);
        return;
    }
    x11::ImagePresenter* direct = DirectPresenter();
    if (!direct || store.IsEmpty()) return;
    const QRect bounds = QRect(0, 0, store.Width(), store.Height()).intersected(rect());
    for (const QRect& dirty : e->region()) {
        const QRect r = dirty.intersected(bounds);
        if (!r.isEmpty()) direct->Put(store.ColorRow(r.top()) + r.left(), store.Width(), r);
    }
    direct->Flush();
}

bool ViewWidget::event(QEvent* e) {
    // On a monitor of another scale the same window has other device pixels.
    if (e->type() == QEvent::ScreenChangeInternal) SyncGeometry();
    return QWidget::event(e);
}

void ViewWidget::resizeEvent(QResizeEvent*) {
    SyncGeometry();
}

void ViewWidget::moveEvent(QMoveEvent*) {
    SyncGeometry();
}

void ViewWidget::showEvent(QShowEvent*) {
    // The window was away (hidden with its frame in desktop mode, say): what
    // the store holds from before is stale, so repaint it whole.
    SyncGeometry();
    m_view->InvalidateRect(nullptr, TRUE);
    m_view->UpdateWindow();
    update();
}

namespace {

UINT KeyFlags(const QMouseEvent* e) {
    UINT flags = 0;
    if (e->buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
    if (e->buttons() & Qt::RightButton) flags |= MK_RBUTTON;
    if (e->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

}  // namespace

void ViewWidget::mousePressEvent(QMouseEvent* e) {
    const QPoint store = StoreFromLogical(e->position());
    const POINT pt{store.x(), store.y()};
    if (e->button() == Qt::LeftButton)
        ViewAccess::LButtonDown(*m_view, KeyFlags(e), pt);
    else if (e->button() == Qt::RightButton)
        ViewAccess::RButtonDown(*m_view, KeyFlags(e), pt);
}

// The second press of a double click is not a new press: a double click
// sets the cat off once, not twice.
void ViewWidget::mouseDoubleClickEvent(QMouseEvent*) {}

}  // namespace platform::window
