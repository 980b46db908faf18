// The static icon: the template's text is the icon's resource id.
#include <QLabel>
#include <algorithm>
#include <cstdlib>

#include "platform/window/icon.h"
#include "platform/window/qt/dialog/control_adapter.h"
#include "platform/window/qt/qt_icon.h"

namespace platform::window {

namespace {

// Shows a resource icon in a label. The picture is loaded and scaled once, when the label is made,
// from the control's rectangle at that moment; placing the label later moves and sizes it without
// drawing the icon again.
class IconControl final : public ControlAdapter {
public:
    QWidget* Make(DialogShell& shell, int index) const override {
        const ControlState& c = shell.State(index);
        const QRect r = RectOf(c);
        auto* label = new QLabel(shell.DialogWindow());
        // Text that does not start with a number gives id 0.
        const long resId = std::atol(c.tmpl.text.c_str());
        const CDialog& dlg = shell.Dialog();
        const platform::module::Module* module =
            dlg.m_pModule ? dlg.m_pModule : GetResourceModule();
        if (HICON icon = LoadIconA(module, static_cast<UINT>(resId))) {
            // The icon is a square fitted to the shorter side, 16 pixels at least: 40 by 24 gives
            // 24, 10 by 12 gives 16.
            const int side = std::max(16, std::min(r.width(), r.height()));
            label->setPixmap(ToQIcon(icon).pixmap(QSize(side, side)));
        }
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }

    Qt::FocusPolicy UntabbedFocus() const override { return Qt::NoFocus; }

    void Place(DialogShell&, int, QWidget* w, QRect r) const override {
        w->setGeometry(QRect(r.topLeft(), r.size().expandedTo(QSize(32, 32))));
    }
};

}  // namespace

const ControlAdapter& IconAdapter() {
    static const IconControl adapter;
    return adapter;
}

}  // namespace platform::window
