// The floor that the running program is measured against: a bare Qt 6 window
// that does on every 120 ms tick what any pointer-chasing toolkit window must
// do at least: it asks where the pointer is (QCursor::pos, one round trip to
// the X server) and repaints one 40 x 40 square. The square alternates between
// white and black, so every tick really changes pixels; white is also the
// colour the start-up probe looks for.
//   purrl_perf_floor [X Y]   places the window's top-left corner
#include <QApplication>
#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace {

class FloorWidget : public QWidget {
public:
    FloorWidget() {
        setWindowTitle("purrl-floor");
        // Every pixel is painted here, so the toolkit need not clear first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(640, 480);
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(120);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // Kept, so the query cannot be optimised away; a chasing window
            // would steer by it.
            m_lastPointer = QCursor::pos();
            m_bLit = !m_bLit;
            update(kSquare);
        });
        m_timer.start();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.fillRect(event->rect(), QColor(0xc0, 0xc0, 0xc0));
        if (event->rect().intersects(kSquare)) p.fillRect(kSquare, m_bLit ? Qt::white : Qt::black);
    }

private:
    static constexpr QRect kSquare{300, 220, 40, 40};
    QTimer m_timer;
    QPoint m_lastPointer;
    bool m_bLit = true;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FloorWidget w;
    if (argc >= 3) w.move(std::atoi(argv[1]), std::atoi(argv[2]));
    w.show();
    return app.exec();
}
