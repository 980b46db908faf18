// The etched and the black rectangles: lines that take no mouse and no
// focus; a black rectangle one unit high is a rule.
#include <QFrame>

#include "platform/window/qt/dialog/control_adapter.h"

namespace platform::window {

namespace {

class FrameControl final : public ControlAdapter {
public:
    QWidget* Make(DialogShell& shell, int index) const override {
        const ControlState& c = shell.State(index);
        auto* f = new QFrame(shell.DialogWindow());
        if (c.tmpl.kind == ControlKind::EtchedFrame)
            f->setFrameStyle(QFrame::Box | QFrame::Sunken);
        else
            f->setFrameStyle(RectOf(c).height() <= 3 ? (QFrame::HLine | QFrame::Sunken)
                                                     : (QFrame::Box | QFrame::Plain));
        f->setAttribute(Qt::WA_TransparentForMouseEvents);
        return f;
    }

    Qt::FocusPolicy UntabbedFocus() const override { return Qt::NoFocus; }

    void Place(DialogShell& shell, int index, QWidget* w, QRect r) const override {
        if (shell.State(index).tmpl.kind == ControlKind::BlackFrame && r.height() <= 3)
            r.setHeight(3);
        w->setGeometry(r);
    }
};

}  // namespace

const ControlAdapter& FrameAdapter() {
    static const FrameControl adapter;
    return adapter;
}

}  // namespace platform::window
