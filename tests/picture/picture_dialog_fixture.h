// What the Background dialog and the directory chooser are tested with: the
// program's own templates and strings, a scripted person, message boxes
// that answer at once, a cat window that records what it is asked to show,
// and a temporary directory of pictures.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "../files/temp_dir.h"
#include "dialog_fakes.h"
#include "picture/background_dlg.h"
#include "picture/description.h"
#include "platform/module/module.h"
#include "platform/window/dialog/dialog.h"

class RecordingTarget : public CBackgroundTarget {
public:
    void SetBackground(const std::string& path) override { shown.push_back(path); }
    std::vector<std::string> shown;
};

class PictureDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::window::SetResourceModule(platform::module::GetModuleHandleA(nullptr));
    }
    // A picture file whose description field holds `description`.
    std::string Picture(const std::string& name, const std::string& description) const {
        std::string bytes = description;
        bytes.resize(kPictureDescriptionSize, '\0');
        return dir.Write(name, bytes + "pixels");
    }
    std::string Mkdir(const std::string& name) const {
        const std::string path = dir.Path() + "/" + name;
        ::mkdir(path.c_str(), 0755);
        return path;
    }
    static bool RunningAsRoot() { return ::geteuid() == 0; }

    TempDir dir;
    dialog_fakes::ScriptedRunner runner;
    dialog_fakes::FakeMessageBoxes boxes;
};

// Runs `work` on its own thread: work that blocks (on a FIFO, say) fails the
// test instead of hanging the run.
template <typename Work>
auto Within(Work work) {
    auto done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "blocked";
        std::_Exit(1);  // a blocked thread cannot be joined
    }
    return done.get();
}

// The column-0 texts of a list view.
inline std::vector<std::string> Names(platform::window::CDialog& d, int id) {
    std::vector<std::string> names;
    for (const auto& row : d.Item(id)->rows) names.push_back(row.at(0));
    return names;
}
