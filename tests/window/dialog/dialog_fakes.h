// Stand-ins for the toolkit while a dialog's code is tested: a runner that
// lays the dialog out and hands it to a script that acts as the person, and
// message boxes and choosers that answer as told and remember what they saw.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/dialog/common_dialogs.h"
#include "platform/window/dialog/dialog.h"
#include "platform/window/message_box.h"

namespace dialog_fakes {

using namespace platform::window;

// Every change the code makes, as the toolkit would hear it.
class RecordingView : public DialogView {
public:
    void ControlChanged(int index, ControlChange what) override {
        changes.push_back({index, what});
    }
    void FocusChanged(int index) override { focus.push_back(index); }
    void Ended(int result) override { ended.push_back(result); }

    std::vector<std::pair<int, ControlChange>> changes;
    std::vector<int> focus;
    std::vector<int> ended;
};

// Runs `script` once the dialog is initialised; a dialog the script leaves
// open is closed with the close box.
class ScriptedRunner : public DialogRunner {
public:
    ScriptedRunner() { m_previous = SetDialogRunner(this); }
    ~ScriptedRunner() override { SetDialogRunner(m_previous); }

    INT_PTR RunModal(CDialog& dialog) override {
        ++runs;
        dialog.LayOut(baseUnits.cx, baseUnits.cy);
        const SIZE size = dialog.ClientSize();
        dialog.SetGeometry({100, 100, 100 + size.cx, 100 + size.cy},
                           {100, 100, 100 + size.cx, 100 + size.cy});
        dialog.SetView(&view);
        dialog.InitDialog();
        if (!dialog.Ended() && script) script(dialog);
        if (!dialog.Ended()) dialog.UserClose();
        dialog.SetView(nullptr);
        return dialog.Ended() ? dialog.Result() : -1;
    }

    std::function<void(CDialog&)> script;
    // The font's base units: by default the classic 8-point dialog font's.
    SIZE baseUnits{6, 13};
    RecordingView view;
    int runs = 0;

private:
    DialogRunner* m_previous;
};

class FakeMessageBoxes : public MessageBoxes {
public:
    FakeMessageBoxes() { m_previous = SetMessageBoxes(this); }
    ~FakeMessageBoxes() override { SetMessageBoxes(m_previous); }
    int Show(std::string_view caption, std::string_view text, UINT type) override {
        shown.push_back({std::string(caption), std::string(text), type});
        return IDOK;
    }
    struct Box {
        std::string caption, text;
        UINT type;
    };
    std::vector<Box> shown;

private:
    MessageBoxes* m_previous;
};

class FakeColorChooser : public ColorChooser {
public:
    FakeColorChooser() { m_previous = SetColorChooser(this); }
    ~FakeColorChooser() override { SetColorChooser(m_previous); }
    int ChooseColor(CDialog*, COLORREF initial, DWORD flags, CustomColors* custom,
                    COLORREF* chosen) override {
        initials.push_back(initial);
        lastFlags = flags;
        if (custom) seenCustom = *custom;
        if (custom && changeCustom) (*custom)[0] = *changeCustom;
        if (!answer) return IDCANCEL;
        *chosen = *answer;
        return IDOK;
    }
    std::optional<COLORREF> answer;  // nothing: Cancel
    std::optional<COLORREF> changeCustom;
    std::vector<COLORREF> initials;
    CustomColors seenCustom{};
    DWORD lastFlags = 0;

private:
    ColorChooser* m_previous;
};

class FakeFileChooser : public FileChooser {
public:
    FakeFileChooser() { m_previous = SetFileChooser(this); }
    ~FakeFileChooser() override { SetFileChooser(m_previous); }
    int GetOpenFileName(CDialog*, const std::string& filterName, const std::string& pattern,
                        const std::string& initialName, std::string* path) override {
        seenFilter = filterName;
        seenPattern = pattern;
        seenName = initialName;
        ++opened;
        if (!answer) return IDCANCEL;
        *path = *answer;
        return IDOK;
    }
    std::optional<std::string> answer;
    std::string seenFilter, seenPattern, seenName;
    int opened = 0;

private:
    FileChooser* m_previous;
};

}  // namespace dialog_fakes
