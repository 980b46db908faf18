// The cat window and the desktop surface at a fractional display scale
// (run with QT_SCALE_FACTOR=1.5): the art is drawn at 2, so each pixel of
// the store is an equal 2 x 2 block of device pixels, and the store, the
// mouse and the pointer are in those art pixels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <cmath>

#include "platform/window/desktop_surface.h"
#include "platform/window/frame.h"
#include "platform/window/menu.h"
#include "platform/window/pointer.h"
#include "platform/window/popup_menu.h"
#include "platform/window/qt/qt_widgets.h"
#include "platform/window/view.h"
#include "test_util.h"

using namespace platform::window;
using window_test::Pump;

namespace {

class ClickView : public View {
public:
    std::vector<POINT> clicks;

protected:
    void OnLButtonDown(UINT, POINT pt) override { clicks.push_back(pt); }
};

COLORREF Checker(int x, int y) {
    return ((x + y) % 2) ? RGB(255, 255, 255) : RGB(0, 0, 0x80);
}

// Every device pixel of the widget's picture shows the store pixel whose
// 2 x 2 block holds it (the last, partly shown column and row included).
void ExpectEqualBlocks(QWidget* w, int storeWidth, int storeHeight) {
    const qreal dpr = w->devicePixelRatioF();
    ASSERT_EQ(dpr, 1.5);
    QImage picture(static_cast<int>(std::ceil(w->width() * dpr)),
                   static_cast<int>(std::ceil(w->height() * dpr)), QImage::Format_RGB32);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::red);
    w->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    int wrong = 0;
    for (int y = 0; y < std::min(picture.height(), storeHeight * 2); ++y)
        for (int x = 0; x < std::min(picture.width(), storeWidth * 2); ++x) {
            const COLORREF c = Checker(x / 2, y / 2);
            const QRgb want = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
            if (picture.pixel(x, y) != want && ++wrong < 5)
                ADD_FAILURE() << "device pixel " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
}

}  // namespace

TEST(FractionalScale, TheViewDrawsEachArtPixelAsAnEqualBlock) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.5);
    FrameWnd frame;
    ClickView view;
    frame.SetActiveView(&view);
    ASSERT_TRUE(frame.Create("Purrl!", 95));
    frame.ShowWindow(SW_SHOWNORMAL);
    Pump(20);
    ViewWidget* w = ViewAccess::Widget(view);
    EXPECT_EQ(w->ArtScale(), 2);
    // The store is the device size over 2, a partly shown last pixel kept.
    const RECT client = view.GetClientRect();
    EXPECT_EQ(client.right, (static_cast<int>(std::ceil(w->width() * 1.5)) + 1) / 2);
    EXPECT_EQ(client.bottom, (static_cast<int>(std::ceil(w->height() * 1.5)) + 1) / 2);
    // Its place on screen is in art pixels too.
    const QPoint tl = w->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(view.GetWindowRect().left, static_cast<LONG>(std::floor(tl.x() * 1.5 / 2 + 1e-6)));

    {
        auto dc = view.GetClientDC();
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                dc->FillSolidRect(RECT{x, y, x + 1, y + 1}, Checker(x, y));
    }
    Pump(20);
    ExpectEqualBlocks(w, client.right, client.bottom);

    // A click at logical (10, 21) is device (15, 31.5): art pixel (7, 15).
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 21), w->mapToGlobal(QPointF(10, 21)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    ASSERT_EQ(view.clicks.size(), 1u);
    EXPECT_EQ(view.clicks[0], (POINT{7, 15}));
}

TEST(FractionalScale, ThePointerIsInArtPixels) {
    QCursor::setPos(300, 200);  // logical: device (450, 300), art (225, 150)
    EXPECT_EQ(ToolkitPointer().GetCursorPos(), (POINT{225, 150}));
}

// The cat window's and the tray's popups are placed at an art point and
// open at its logical place: the menu itself keeps the user's own scale.
TEST(FractionalScale, APopupAtAnArtPointOpensAtItsLogicalPlace) {
    Menu popup;
    popup.AppendMenu(MF_STRING, 1, "One");
    QPoint at;
    window_test::WhenPopupOpens([&](QMenu* m) -> QAction* {
        at = m->pos();
        return nullptr;
    });
    TrackPopupMenu(&popup, 0, 150, 90, 0, nullptr);
    EXPECT_EQ(at, QPoint(200, 120));  // device (300, 180)
}

TEST(FractionalScale, TheDesktopSurfaceDrawsEachArtPixelAsAnEqualBlock) {
    Desktop desktop;
    DesktopSurface surface(desktop);
    surface.Show();
    Pump(20);
    QWindow* w = nullptr;
    for (QWindow* t : QGuiApplication::topLevelWindows())
        if (t->title() == QStringLiteral("Purrl! desktop")) w = t;
    ASSERT_NE(w, nullptr);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize native(qRound(screen->geometry().width() * 1.5),
                       qRound(screen->geometry().height() * 1.5));
    const RECT r = surface.Surface().GetWindowRect();
    EXPECT_EQ(r.right - r.left, (native.width() + 1) / 2);
    EXPECT_EQ(r.bottom - r.top, (native.height() + 1) / 2);
    {
        auto dc = surface.Surface().GetWindowDC();
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) dc->FillSolidRect(RECT{x, y, x + 1, y + 1}, Checker(x, y));
    }
    Pump(20);
    // The windows cover every device pixel of what is drawn.
    QRegion covered;
    for (QWindow* t : QGuiApplication::topLevelWindows())
        if (t->title() == QStringLiteral("Purrl! desktop") && t->isVisible())
            covered += QRect(QPoint(static_cast<int>(std::floor(t->x() * 1.5)),
                                    static_cast<int>(std::floor(t->y() * 1.5))),
                             QPoint(static_cast<int>(std::ceil((t->x() + t->width()) * 1.5)) - 1,
                                    static_cast<int>(std::ceil((t->y() + t->height()) * 1.5)) - 1));
    EXPECT_TRUE(covered.contains(QRect(0, 0, 80, 80)));
    // Every device pixel shows the store pixel whose 2 x 2 block holds it,
    // and past the drawn part nothing.
    const std::vector<std::uint32_t> picture = surface.Picture(RECT{0, 0, 84, 84});
    ASSERT_EQ(picture.size(), 84u * 84u);
    int wrong = 0;
    for (int y = 0; y < 84; ++y)
        for (int x = 0; x < 84; ++x) {
            std::uint32_t want = 0;
            if (x < 80 && y < 80) {
                const COLORREF c = Checker(x / 2, y / 2);
                want = 0xFF000000u | qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
            }
            if (picture[y * 84 + x] != want && ++wrong < 5)
                ADD_FAILURE() << "device pixel " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
    // The shape is the same blocks.
    QRegion shape;
    for (const RECT& s : surface.Shape())
        shape += QRect(s.left, s.top, s.right - s.left, s.bottom - s.top);
    EXPECT_EQ(shape, QRegion(0, 0, 80, 80));
    surface.Hide();
}
