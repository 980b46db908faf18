// The colour chooser and the open-file dialog the dialogs open. The choosers
// themselves sit behind interfaces, so that tests answer them; the toolkit
// installs its own at start-up.
#pragma once

#include <array>
#include <string>

#include "platform/base/wintypes.h"

namespace platform::window {

class CDialog;

inline constexpr DWORD CC_RGBINIT = 0x00000001;
inline constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;

using CustomColors = std::array<COLORREF, 16>;

class ColorChooser {
public:
    virtual ~ColorChooser() = default;
    // Opens on `initial` with the custom colours, which it may change;
    // IDOK with *chosen, or IDCANCEL.
    virtual int ChooseColor(CDialog* owner, COLORREF initial, DWORD flags, CustomColors* custom,
                            COLORREF* chosen) = 0;
};

class FileChooser {
public:
    virtual ~FileChooser() = default;
    // An open dialog over `owner` with the filters ("Wave Files (*.wav)" and
    // the pattern "*.wav") and the initial name; IDOK with the full path.
    virtual int GetOpenFileName(CDialog* owner, const std::string& filterName,
                                const std::string& pattern, const std::string& initialName,
                                std::string* path) = 0;
};

// The choosers the classes below use; null installs none (they then give
// IDCANCEL). Each returns the previous one.
ColorChooser* SetColorChooser(ColorChooser* chooser);
FileChooser* SetFileChooser(FileChooser* chooser);

class CColorDialog {
public:
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CDialog* pParentWnd = nullptr);
    INT_PTR DoModal();
    COLORREF GetColor() const { return m_color; }

    // The custom colours handed to the chooser, and what it leaves in them.
    CustomColors* m_pCustColors = nullptr;

private:
    COLORREF m_color;
    DWORD m_dwFlags;
    CDialog* m_pParentWnd;
};

class CFileDialog {
public:
    // The filter in the classic form "Name | pattern ||": each '|' ends a
    // part; the first pair is used.
    CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt = nullptr,
                const char* lpszFileName = nullptr, DWORD dwFlags = 0,
                const char* lpszFilter = nullptr, CDialog* pParentWnd = nullptr);
    INT_PTR DoModal();
    std::string GetPathName() const { return m_path; }

private:
    std::string m_fileName;
    std::string m_filterName;
    std::string m_pattern;
    CDialog* m_pParentWnd;
    std::string m_path;
};

}  // namespace platform::window
