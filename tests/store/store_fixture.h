// A private settings folder for each test (XDG_CONFIG_HOME pointed at a fresh
// temporary folder), file helpers, and a capture of the log, so store tests
// see exactly what one test wrote.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/log.h"

namespace storetest {

// The static sits in an inline function, so every source file that includes this header shares one
// list.
inline std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("XDG_CONFIG_HOME");
        // A folder already named by the variable becomes the parent of the private one, so runs
        // stay inside it.
        std::filesystem::path root = base ? base : std::filesystem::temp_directory_path().string();
        std::filesystem::create_directories(root);
        std::string tmpl = (root / "t-XXXXXX").string();
        // mkdtemp replaces the X's in place, which is why the template is a mutable string and
        // then serves as the folder's name.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_home = tmpl;
        if (base) m_previous = base;
        // Kept apart from the text because a variable that was set but empty is put back as empty,
        // not removed.
        m_hadPrevious = base != nullptr;
        setenv("XDG_CONFIG_HOME", m_home.c_str(), 1);
        LogLines().clear();
        purrl::log::ResetForTesting();
        purrl::log::SetSink([](std::string_view line) { LogLines().emplace_back(line); });
    }
    void TearDown() override {
        purrl::log::SetSink(nullptr);
        if (m_hadPrevious) {
            setenv("XDG_CONFIG_HOME", m_previous.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        std::error_code ec;
        // A test may have taken rights away from the folder; without them remove_all could not
        // empty it.
        std::filesystem::permissions(m_home, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_home, ec);
    }

    std::filesystem::path Folder() const { return m_home / "purrl"; }
    std::filesystem::path File(const std::string& name) const { return Folder() / name; }

    std::string Read(const std::string& name) const {
        // A missing file reads as an empty string, the same as an empty one.
        std::ifstream in(File(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void Write(const std::string& name, const std::string& text) const {
        // SetUp makes only m_home, so the settings folder first appears here or through the code
        // under test.
        std::filesystem::create_directories(Folder());
        std::ofstream(File(name), std::ios::binary | std::ios::trunc) << text;
    }
    // Everything in the settings folder, to see that no temporary file stays.
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(Folder())) {
            names.push_back(e.path().filename().string());
        }
        // Directory order is unspecified; sorting lets tests compare with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
    static unsigned ModeOf(const std::filesystem::path& p) {
        // Zeroed first, so a path that stat cannot read gives mode 0.
        struct stat st {};
        stat(p.c_str(), &st);
        return st.st_mode & 0777;
    }
    static bool Logged(const std::string& part) {
        for (const auto& l : LogLines()) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }

    std::filesystem::path m_home;

private:
    std::string m_previous;
    bool m_hadPrevious = false;
};

}  // namespace storetest
