// The trackbar: each move goes to the model with the notification code of
// what moved it (a step, a page, an end, or the thumb dragged).
#include <QSlider>
#include <algorithm>
#include <memory>

#include "platform/window/qt/dialog/control_adapter.h"

namespace platform::window {

namespace {

// Turns a slider's movements into trackbar notifications for the dialog. Qt reports the action
// first and the new value after it, so the action is remembered in between and translated here
// when the value arrives. Range, steps and position travel the other way, from the model to the
// slider.
UINT SliderCode(int action) {
    switch (action) {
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

class TrackbarControl final : public ControlAdapter {
public:
    QWidget* Make(DialogShell& shell, int index) const override {
        const ControlTemplate& t = shell.State(index).tmpl;
        auto* s = new QSlider(Qt::Horizontal, shell.DialogWindow());
        s->setTickPosition(t.Has(style::TicksTop) ? QSlider::TicksAbove : QSlider::TicksBelow);
        // The action comes before the value it sets; a value set without
        // one is the thumb's.
        auto lastAction = std::make_shared<int>(QAbstractSlider::SliderMove);
        // Both connections share ownership of the remembered action, so it outlives this call. A
        // page step from 10 to 15 stores SliderPageStepAdd here, and the value 15 is then sent
        // with TB_PAGEDOWN.
        QObject::connect(s, &QSlider::actionTriggered, shell.DialogWindow(),
                         [lastAction](int action) { *lastAction = action; });
        CDialog& dlg = shell.Dialog();
        QObject::connect(s, &QSlider::valueChanged, shell.DialogWindow(),
                         [&dlg, id = t.id, lastAction](int value) {
                             dlg.UserMoveTrackbar(id, value, SliderCode(*lastAction));
                             *lastAction = QAbstractSlider::SliderMove;
                         });
        return s;
    }

    void Show(DialogShell& shell, int index, QWidget* w, ControlChange what) const override {
        if (what != ControlChange::Range && what != ControlChange::Position) return;
        auto* s = static_cast<QSlider*>(w);
        const ControlState& c = shell.State(index);
        // The range goes in before the position, since the slider clamps a value to the range it
        // has: 80 set under an old 0 to 50 would stop at 50. A maximum below the minimum collapses
        // to it, so 5 to 0 becomes 5 to 5.
        s->setRange(c.rangeMin, std::max(c.rangeMin, c.rangeMax));
        // A frequency of 0 becomes 1, because Qt takes a zero interval as leave to choose its own.
        s->setTickInterval(std::max(c.ticFreq, 1));
        s->setSingleStep(std::max(c.lineSize, 1));
        s->setPageStep(std::max(c.pageSize, 1));
        s->setValue(c.pos);
    }
};

}  // namespace

const ControlAdapter& TrackbarAdapter() {
    static const TrackbarControl adapter;
    return adapter;
}

}  // namespace platform::window
