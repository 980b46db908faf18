/*
 * Puts two dialog classes in front of replaceable choosers held in file-wide pointers. A dialog's
 * constructor only stores what to ask for; DoModal passes it to the chooser installed at that
 * moment and keeps the answer for the getter. Without a chooser, or on a result other than IDOK,
 * DoModal gives IDCANCEL and the stored colour or path stays as it was.
 */
#include "platform/window/dialog/common_dialogs.h"

#include <string_view>

#include "platform/window/message_box.h"

namespace platform::window {

namespace {

ColorChooser* g_colorChooser = nullptr;
FileChooser* g_fileChooser = nullptr;

std::string Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

}  // namespace

// The pointer is not owned: the caller keeps the chooser alive while it is installed, and can put
// the returned one back afterwards.
ColorChooser* SetColorChooser(ColorChooser* chooser) {
    ColorChooser* old = g_colorChooser;
    g_colorChooser = chooser;
    return old;
}

FileChooser* SetFileChooser(FileChooser* chooser) {
    FileChooser* old = g_fileChooser;
    g_fileChooser = chooser;
    return old;
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CDialog* pParentWnd)
    : m_color(clrInit), m_dwFlags(dwFlags), m_pParentWnd(pParentWnd) {}

INT_PTR CColorDialog::DoModal() {
    if (!g_colorChooser) return IDCANCEL;
    // Stands in when the caller set no custom colours, so the chooser gets a valid array; changes
    // made to it are dropped on return.
    CustomColors scratch{};
    CustomColors* custom = m_pCustColors ? m_pCustColors : &scratch;
    COLORREF chosen = m_color;
    const int result =
        g_colorChooser->ChooseColor(m_pParentWnd, m_color, m_dwFlags, custom, &chosen);
    // Only the low 24 bits are kept: 0xFF102030 is stored as 0x00102030.
    if (result == IDOK) m_color = chosen & 0x00FFFFFFu;
    return result == IDOK ? IDOK : IDCANCEL;
}

CFileDialog::CFileDialog(BOOL, const char*, const char* lpszFileName, DWORD, const char* lpszFilter,
                         CDialog* pParentWnd)
    : m_fileName(lpszFileName ? lpszFileName : ""), m_pParentWnd(pParentWnd) {
    // "Name | pattern ||": the parts between the bars, blanks around them
    // dropped.
    const std::string_view filter = lpszFilter ? lpszFilter : "";
    // "Wave Files (*.wav) | *.wav ||" gives the name "Wave Files (*.wav)" and the pattern "*.wav".
    // Without a bar both stay empty; without a second bar the pattern runs to the end of the text.
    const auto bar = filter.find('|');
    if (bar != std::string_view::npos) {
        m_filterName = Trim(filter.substr(0, bar));
        const auto rest = filter.substr(bar + 1);
        m_pattern = Trim(rest.substr(0, rest.find('|')));
    }
}

INT_PTR CFileDialog::DoModal() {
    if (!g_fileChooser) return IDCANCEL;
    std::string path;
    const int result =
        g_fileChooser->GetOpenFileName(m_pParentWnd, m_filterName, m_pattern, m_fileName, &path);
    // An IDOK that brings no path counts as cancelled, so IDOK from here means GetPathName is not
    // empty.
    if (result != IDOK || path.empty()) return IDCANCEL;
    m_path = path;
    return IDOK;
}

}  // namespace platform::window
