// Message boxes with the application's title as caption. The boxes
// themselves sit behind an interface, so that tests answer them; the
// program installs the toolkit's boxes at start-up.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/wintypes.h"

namespace platform::window {

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONMASK = 0x000000F0;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_DEFMASK = 0x00000F00;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

inline constexpr char kMessageBoxCaption[] = "purrl";

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows the box modally and returns the button's ID...; a box closed
    // without a button gives IDCANCEL where it has one, else its only or
    // default button.
    virtual int Show(std::string_view caption, std::string_view text, UINT type) = 0;
};

// The toolkit's boxes (Qt), owned by the toolkit layer.
MessageBoxes& ToolkitMessageBoxes();
// The toolkit layer registers its boxes here; without any, a box is only
// logged and answers with its default button.
void SetToolkitMessageBoxes(MessageBoxes* boxes);
// The boxes AfxMessageBox uses; null restores the toolkit's. Returns the
// previous ones.
MessageBoxes* SetMessageBoxes(MessageBoxes* boxes);

// The application's message box: caption "purrl", the type's buttons and
// icon; returns the ID of the button chosen.
int AfxMessageBox(const char* text, UINT type = MB_OK);

}  // namespace platform::window
