// Static texts: labels that paint their own background, grow to their text
// rather than clip it, and hand their mnemonic to the control they name.
#include <QLabel>
#include <QSignalBlocker>
#include <algorithm>

#include "platform/window/qt/dialog/control_adapter.h"
#include "platform/window/qt/dialog/control_looks.h"

namespace platform::window {

namespace {

// A text with its mnemonic marker removed ("&&" stays one '&').
QString WithoutMnemonic(const std::string& text) {
    QString out;
    const QString in = FromUtf8(text);
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '&') {
            if (i + 1 < in.size() && in[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += in[i];
    }
    return out;
}

class TextControl final : public ControlAdapter {
public:
    QWidget* Make(DialogShell& shell, int index) const override {
        const ControlTemplate& t = shell.State(index).tmpl;
        auto* label = new QLabel(shell.DialogWindow());
        label->setAlignment((t.kind == ControlKind::CenterText ? Qt::AlignHCenter : Qt::AlignLeft) |
                            Qt::AlignTop);
        // A left text laid out two or more lines high wraps too (an
        // explanation in a sentence or two).
        const int lines = std::max(2, t.cy / 8);
        label->setWordWrap(!t.Has(style::NoWrap) &&
                           (t.kind == ControlKind::CenterText || t.cy >= 16));
        label->setProperty("purrlLines", lines);
        label->setTextFormat(Qt::PlainText);
        // Texts paint their own background over what the dialog draws
        // beneath (the About picture), as static texts do.
        label->setAutoFillBackground(true);
        // Text never clips: a label one line high may grow to its text's
        // width and height.
        label->setMinimumSize(0, 0);
        return label;
    }

    Qt::FocusPolicy UntabbedFocus() const override { return Qt::NoFocus; }

    int NeededWidth(QWidget* w) const override {
        auto* label = static_cast<QLabel*>(w);
        // A wrapping text may take the lines it is laid out for (two at least).
        if (label->wordWrap())
            return QFontMetrics(label->font()).horizontalAdvance(label->text()) /
                   std::max(2, label->property("purrlLines").toInt());
        return w->sizeHint().width();
    }

    void Place(DialogShell& shell, int index, QWidget* w, QRect r) const override {
        w->setGeometry(r);
        const QSignalBlocker block(w);
        Show(shell, index, w, ControlChange::Text);
    }

    void Show(DialogShell& shell, int index, QWidget* w, ControlChange what) const override {
        if (what != ControlChange::Text) return;
        auto* label = static_cast<QLabel*>(w);
        const ControlState& c = shell.State(index);
        if (c.tmpl.Has(style::PathEllipsis)) {
            ShowElidedPath(label, FromUtf8(c.text), RectOf(c));
            return;
        }
        QWidget* buddy = c.tmpl.Has(style::NoPrefix) ? nullptr : shell.MnemonicTarget(index);
        if (buddy) {
            label->setTextFormat(Qt::PlainText);
            label->setText(FromUtf8(c.text));
            label->setBuddy(buddy);
        } else {
            label->setText(c.tmpl.Has(style::NoPrefix) ? FromUtf8(c.text)
                                                       : WithoutMnemonic(c.text));
        }
        // Grow a one-line label to its text rather than clip it.
        const QSize hint = label->sizeHint();
        QRect g = RectOf(c);
        if (!label->wordWrap()) g.setWidth(std::max(g.width(), hint.width()));
        g.setHeight(std::max(g.height(), hint.height()));
        label->setGeometry(g);
    }
};

}  // namespace

const ControlAdapter& TextAdapter() {
    static const TextControl adapter;
    return adapter;
}

}  // namespace platform::window
