/*
 * Shows a Win32-style message box as a modal QMessageBox and returns the Win32 id of the chosen
 * button. Masks split the type bits into icon, button set and default button; one list of Qt
 * button and id pairs both fills the box and translates the answer back. The single shared
 * instance is registered during static initialization, so Show looks for the application object at
 * each call.
 */
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "platform/window/message_box.h"

namespace platform::window {

namespace {

class QtMessageBoxes : public MessageBoxes {
public:
    int Show(std::string_view caption, std::string_view text, UINT type) override {
        // Widgets need an application object; without one the caller gets the answer of a
        // cancelled box.
        if (!QApplication::instance()) return IDCANCEL;
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(
            QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
        box.setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        switch (type & MB_ICONMASK) {
            case MB_ICONHAND:
                box.setIcon(QMessageBox::Critical);
                break;
            case MB_ICONQUESTION:
                box.setIcon(QMessageBox::Question);
                break;
            case MB_ICONEXCLAMATION:
                box.setIcon(QMessageBox::Warning);
                break;
            case MB_ICONASTERISK:
                box.setIcon(QMessageBox::Information);
                break;
            default:
                break;
        }
        struct Button {
            QMessageBox::StandardButton qt;
            int id;
        };
        // The order counts: the default button is picked by its index here, while Qt lays the
        // buttons out in its own order.
        std::vector<Button> buttons;
        switch (type & MB_TYPEMASK) {
            case MB_OKCANCEL:
                buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
                break;
            case MB_ABORTRETRYIGNORE:
                buttons = {{QMessageBox::Abort, IDABORT},
                           {QMessageBox::Retry, IDRETRY},
                           {QMessageBox::Ignore, IDIGNORE}};
                break;
            case MB_YESNOCANCEL:
                buttons = {{QMessageBox::Yes, IDYES},
                           {QMessageBox::No, IDNO},
                           {QMessageBox::Cancel, IDCANCEL}};
                break;
            case MB_YESNO:
                buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
                break;
            case MB_RETRYCANCEL:
                buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
                break;
            default:
                buttons = {{QMessageBox::Ok, IDOK}};
                break;
        }
        QMessageBox::StandardButtons all;
        for (const Button& b : buttons) all |= b.qt;
        box.setStandardButtons(all);
        // MB_DEFBUTTON2 with Yes and No gives index 1, so No; an index past the end, such as 2
        // there, leaves the default to Qt.
        std::size_t def = 0;
        if ((type & MB_DEFMASK) == MB_DEFBUTTON2) def = 1;
        if ((type & MB_DEFMASK) == MB_DEFBUTTON3) def = 2;
        if (def < buttons.size()) box.setDefaultButton(buttons[def].qt);
        const int answer = box.exec();
        for (const Button& b : buttons)
            if (answer == b.qt) return b.id;
        // Closed by the window manager or Escape without a Cancel button.
        for (const Button& b : buttons)
            if (b.id == IDCANCEL) return IDCANCEL;
        // A lone OK counts as pressed and gives IDOK; Yes and No closed without a choice give
        // IDCANCEL, an id neither button has.
        return buttons.size() == 1 ? buttons[0].id : IDCANCEL;
    }
};

}  // namespace

// Built on the first call, so the registration below can use it during static initialization.
MessageBoxes& ToolkitMessageBoxes() {
    static QtMessageBoxes boxes;
    return boxes;
}

// The toolkit's boxes are what AfxMessageBox shows whenever this layer is
// linked in.
[[maybe_unused]] const bool kRegistered = [] {
    SetToolkitMessageBoxes(&ToolkitMessageBoxes());
    return true;
}();

}  // namespace platform::window
