// The edit: what the person types goes to the model, held to the edit's
// limit; the program's own text and selection are shown as the model has
// them.
#include <QApplication>
#include <QLineEdit>
#include <QSignalBlocker>
#include <algorithm>

#include "platform/window/qt/dialog/control_adapter.h"

namespace platform::window {

namespace {

void Edited(DialogShell& shell, int index, QLineEdit* e, const QString& text) {
    const ControlState& c = shell.State(index);
    const QString before = FromUtf8(c.text);
    // What may be typed is held to the edit's limit; the program may put
    // more, and that text stays as it is.
    if (text.size() > c.limit && text.size() > before.size()) {
        const QSignalBlocker block(e);
        const int cursor = std::min(static_cast<int>(before.size()), e->cursorPosition());
        e->setText(before);
        e->setCursorPosition(cursor);
        QApplication::beep();
        return;
    }
    shell.Dialog().UserType(c.tmpl.id, ToUtf8(text));
}

class EditControl final : public ControlAdapter {
public:
    QWidget* Make(DialogShell& shell, int index) const override {
        auto* e = new QLineEdit(shell.DialogWindow());
        e->installEventFilter(shell.DialogWindow());
        QObject::connect(
            e, &QLineEdit::textEdited, shell.DialogWindow(),
            [&shell, index, e](const QString& text) { Edited(shell, index, e, text); });
        return e;
    }

    void Show(DialogShell& shell, int index, QWidget* w, ControlChange what) const override {
        auto* e = static_cast<QLineEdit*>(w);
        const ControlState& c = shell.State(index);
        if (what == ControlChange::Text) {
            const QString text = FromUtf8(c.text);
            if (e->text() != text) e->setText(text);
        } else if (what == ControlChange::EditSelection) {
            const int len = static_cast<int>(e->text().size());
            if (c.selStart == 0 && c.selEnd >= static_cast<int>(c.text.size()))
                e->selectAll();
            else
                e->setSelection(std::min(c.selStart, len),
                                std::max(0, std::min(c.selEnd, len) - std::min(c.selStart, len)));
        }
    }
};

}  // namespace

const ControlAdapter& EditAdapter() {
    static const EditControl adapter;
    return adapter;
}

}  // namespace platform::window
