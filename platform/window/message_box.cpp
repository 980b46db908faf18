/*
 * Routes message boxes to the override set by SetMessageBoxes, else to the toolkit's boxes, else
 * to the log with an answer worked out from the type.
 */
#include "platform/window/message_box.h"

#include <string>

#include "platform/base/log.h"

namespace platform::window {

namespace {

// Both pointers are borrowed: a registered object must outlive its registration.
MessageBoxes* g_toolkit = nullptr;
MessageBoxes* g_current = nullptr;

int DefaultAnswer(UINT type) {
    // Icon bits are ignored: MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x124, whose type 4 and
    // button bits 0x100 give IDNO.
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return (type & MB_DEFMASK) == MB_DEFBUTTON2 ? IDCANCEL : IDOK;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            return (type & MB_DEFMASK) == MB_DEFBUTTON2 ? IDNO : IDYES;
        case MB_ABORTRETRYIGNORE:
            return IDABORT;
        case MB_RETRYCANCEL:
            return IDRETRY;
        default:
            return IDOK;
    }
}

}  // namespace

void SetToolkitMessageBoxes(MessageBoxes* boxes) {
    g_toolkit = boxes;
}

MessageBoxes* SetMessageBoxes(MessageBoxes* boxes) {
    MessageBoxes* previous = g_current ? g_current : g_toolkit;
    g_current = boxes;
    return previous;
}

int AfxMessageBox(const char* text, UINT type) {
    MessageBoxes* boxes = g_current ? g_current : g_toolkit;
    if (!boxes) {
        purrl::log::Warn(std::string("message: ") + (text ? text : ""));
        return DefaultAnswer(type);
    }
    return boxes->Show(kMessageBoxCaption, text ? text : "", type);
}

}  // namespace platform::window
