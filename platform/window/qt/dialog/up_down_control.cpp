// The up-down control: two small arrow buttons at its buddy's right edge
// that step the buddy's number. It never takes the focus itself; the arrow
// keys in the buddy step it too (the dialog shell's key filter).
#include <QToolButton>

#include "platform/window/qt/dialog/control_adapter.h"

namespace platform::window {

namespace {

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

class UpDownControl final : public ControlAdapter {
public:
    QWidget* Make(DialogShell& shell, int index) const override {
        auto* u = new UpDownWidget(shell.DialogWindow());
        CDialog& dlg = shell.Dialog();
        const int id = shell.State(index).tmpl.id;
        QObject::connect(&u->up, &QToolButton::clicked, shell.DialogWindow(),
                         [&dlg, id] { dlg.UserStepUpDown(id, 1); });
        QObject::connect(&u->down, &QToolButton::clicked, shell.DialogWindow(),
                         [&dlg, id] { dlg.UserStepUpDown(id, -1); });
        u->setFocusPolicy(Qt::NoFocus);
        return u;
    }

    Qt::FocusPolicy UntabbedFocus() const override { return Qt::NoFocus; }

    void Arrange(DialogShell& shell, int index) const override {
        ControlState& c = shell.State(index);
        if (c.buddy < 0 || !c.tmpl.Has(style::AlignRight)) return;
        // At its buddy's right edge, as high as the buddy, which gives up
        // that width.
        ControlState& b = shell.State(c.buddy);
        const int width = c.rect.right - c.rect.left;
        b.rect.right -= width;
        c.rect = {b.rect.right, b.rect.top, b.rect.right + width, b.rect.bottom};
    }
};

}  // namespace

const ControlAdapter& UpDownAdapter() {
    static const UpDownControl adapter;
    return adapter;
}

}  // namespace platform::window
