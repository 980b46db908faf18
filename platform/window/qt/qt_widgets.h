// The Qt widgets behind View and FrameWnd, for this folder's sources and its
// tests only: the rest of the program sees the toolkit-free headers.
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "platform/window/command.h"
#include "platform/window/frame.h"
#include "platform/window/menu.h"
#include "platform/window/native.h"
#include "platform/window/view.h"

namespace platform::window {

namespace x11 {
class ImagePresenter;
}

// Shows a view's backing store and feeds geometry and the mouse back.
class ViewWidget : public QWidget {
public:
    explicit ViewWidget(View* view);
    ~ViewWidget() override;
    // Called when the top-level window moves: the view's screen position
    // changes without a move of its own.
    void SyncGeometry();
    // Repaints what is still invalid once the event loop is idle (one timer,
    // started at most once until it fires: nothing is allocated per call).
    void ScheduleRepaint();
    void CancelRepaint();
    // Between the store's art pixels and the widget's logical ones.
    QRect LogicalFromStore(const QRect& r) const;
    QPoint StoreFromLogical(QPointF pos) const;
    int ArtScale() const { return m_scale; }

    QPaintEngine* paintEngine() const override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    // The presenter for painting on screen, made for the current native
    // window; nothing (and painting through the toolkit from then on) when
    // the store's pixels cannot go to the window as they are.
    x11::ImagePresenter* DirectPresenter();

    View* m_view;
    QTimer m_repaintTimer;
    std::unique_ptr<x11::ImagePresenter> m_presenter;
    int m_scale = 1;  // the art's whole scale on the window's monitor
};

// The frame's top-level window.
class FrameWidget : public QMainWindow {
public:
    explicit FrameWidget(FrameWnd* frame);

    FrameWnd* m_frame;
    bool m_iconic = false;     // minimised, also while hidden
    bool m_hidden = true;      // as the program asked, also while a hide waits
    bool m_sizeKnown = false;  // a size notification went out
    UINT m_lastType = 0;
    int m_lastCx = -1, m_lastCy = -1;
    QRect m_normalFrame;  // the frame rectangle in the normal state
    QMargins m_margins;   // window manager decoration, once known
    bool m_marginsKnown = false;
    QSize m_pendingFrameSize;  // a frame size asked for before the margins were known
    std::optional<QPoint> m_pendingFramePos;  // and the frame position asked with it
    QElapsedTimer m_minimizedAt;
    QTimer m_hideTimer;
    bool m_destroying = false;

    void RecordNormalGeometry();
    // Before the first map: asks the window manager for its decoration, so
    // that the first map already has the frame size and place asked for.
    void ApplyPendingFrameBeforeMap();
    // Puts the hidden window where its normal frame is, for a map that
    // follows (iconic: mapped minimised); a window minimised in the
    // program's eyes and mapped minimised keeps the place it has
    // (PlacementBeforeMap).
    void PlaceBeforeMap(bool iconic, bool minimised);
    // The client rectangle for the pending frame, once the margins are known.
    void ApplyPendingFrame();

protected:
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};

struct ViewAccess {
    static ViewWidget* Widget(View& v);
    static void LButtonDown(View& v, UINT flags, POINT pt) {
        NativeViewEvents::LButtonDown(v, flags, pt);
    }
    static void RButtonDown(View& v, UINT flags, POINT pt) {
        NativeViewEvents::RButtonDown(v, flags, pt);
    }
};

struct FrameAccess {
    static FrameWidget* Widget(FrameWnd& f);
    static void NotifySize(FrameWnd& f) { NativeFrameEvents::StateChanged(f); }
    static void Close(FrameWnd& f) { NativeFrameEvents::CloseAsked(f); }
};

// Draws the damaged parts of a backing store onto its widget: nearest
// neighbour on high-density screens, so the pixels stay crisp.
void PaintBackingStore(QWidget* widget, gdi::Bitmap& store, const QRegion& damaged);
// The same for a store in art pixels: each pixel an equal scale x scale
// block of device pixels, also where the window's ratio is fractional.
void PaintArtStore(QWidget* widget, gdi::Bitmap& store, const QRegion& damaged, int scale);

// Fills a QMenu from the model: each action carries its command id; popups
// become submenus whose opening runs `onOpen` with their model.
void BuildQMenu(QMenu* qmenu, Menu* model, const std::function<void(QMenu*, Menu*)>& onOpen);
// Writes the model's states (grey, check, default) onto the menu's actions.
void ApplyMenuStates(QMenu* qmenu, const Menu& model);
// Shows keys (empty: none) in the item's shortcut column; the states
// written later keep them.
void ShowItemKeys(QAction* action, const QString& keys);
// Ends the toolkit's notification area and its icons (before the toolkit's
// application object goes).
void ReleaseToolkitNotifyArea();
// Command id of an action made by BuildQMenu; 0 for others.
UINT ActionCommand(const QAction* action);

}  // namespace platform::window
