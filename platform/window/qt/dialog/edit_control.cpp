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

// An edit's text after a change (typing, a paste) that made it longer than
// `limit`: the characters the change put in stay as far as they fit, the rest
// of the text as it was. *cursor goes after what went in.
QString CutToLimit(const QString& before, const QString& after, int limit, int* cursor) {
    // The change replaced a middle part of `before`: the two share a start and
    // an end.
    const qsizetype most = std::min(before.size(), after.size());
    qsizetype start = 0;
    while (start < most && before[start] == after[start]) ++start;
    qsizetype end = 0;
    while (end < most - start && before[before.size() - 1 - end] == after[after.size() - 1 - end])
        ++end;
    const qsizetype room = std::max<qsizetype>(0, limit - start - end);
    QString inserted = after.mid(start, after.size() - start - end).left(room);
    if (!inserted.isEmpty() && inserted.back().isHighSurrogate()) inserted.chop(1);
    *cursor = static_cast<int>(start + inserted.size());
    return after.left(start) + inserted + after.right(end);
}

void Edited(DialogShell& shell, int index, QLineEdit* e, const QString& text) {
    const ControlState& c = shell.State(index);
    const QString before = FromUtf8(c.text);
    // What may be typed is held to the edit's limit; the program may put
    // more, and that text stays as it is. A paste that does not fit goes
    // in as far as there is room, as an edit control takes it.
    if (text.size() > c.limit && text.size() > before.size()) {
        int cursor = 0;
        const QString cut = CutToLimit(before, text, c.limit, &cursor);
        const QSignalBlocker block(e);
        e->setText(cut);
        e->setCursorPosition(cursor);
        QApplication::beep();
        if (cut != before) shell.Dialog().UserType(c.tmpl.id, ToUtf8(cut));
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
