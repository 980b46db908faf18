// Helpers of the window tests: running the event loop for a while, and
// answering a popup once it is open.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <functional>

namespace window_test {

// Runs the event loop for `ms` milliseconds, or until `done` says so.
inline void Pump(int ms, const std::function<bool()>& done = {}) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (done && done()) return;
    }
}

// Once a popup is open, hands it to `inspect`, then closes it with Escape
// (or triggers the action `inspect` returns).
inline void WhenPopupOpens(std::function<QAction*(QMenu*)> inspect) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, inspect] {
        auto* menu = dynamic_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        poll->stop();
        poll->deleteLater();
        if (QAction* a = inspect(menu)) {
            menu->setActiveAction(a);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &enter);
        } else {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(menu, &esc);
        }
    });
    poll->start();
}

}  // namespace window_test

namespace window_test {

// Once a modal dialog is open, hands it to `act`, which plays the person.
inline void WhenDialogOpens(std::function<void(QWidget*)> act) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || !w->isActiveWindow()) return;
        poll->stop();
        poll->deleteLater();
        act(w);
    });
    poll->start();
}

}  // namespace window_test
