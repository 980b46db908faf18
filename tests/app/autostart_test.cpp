// "Start with the desktop": the user's autostart entry written, read and
// removed in a private configuration home, as the session would find it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/autostart.h"

namespace fs = std::filesystem;
namespace as = purrl::autostart;

namespace {

class Autostart : public ::testing::Test {
protected:
    void SetUp() override {
        m_home = fs::temp_directory_path() /
                 ("purrl-autostart-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_home);
        fs::create_directories(m_home);
        for (const char* v : {"HOME", "XDG_CONFIG_HOME"})
            if (const char* old = getenv(v)) m_saved.emplace_back(v, old);
        setenv("HOME", m_home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_home / "config").c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [k, v] : m_saved) setenv(k.c_str(), v.c_str(), 1);
        fs::remove_all(m_home);
    }
    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static std::string Line(const std::string& text, const std::string& key) {
        const auto at = text.find("\n" + key + "=");
        if (at == std::string::npos) return "<none>";
        const auto from = at + key.size() + 2;
        return text.substr(from, text.find('\n', from) - from);
    }
    fs::path m_home;
    std::vector<std::pair<std::string, std::string>> m_saved;
};

}  // namespace

TEST_F(Autostart, WrittenReadAndRemovedInTheConfigurationHome) {
    const fs::path entry = m_home / "config" / "autostart" / (PURRL_APP_ID ".desktop");
    EXPECT_EQ(as::EntryPath(), entry.string());
    EXPECT_FALSE(as::IsEnabled());
    ASSERT_TRUE(as::Enable("/usr/bin/purrl"));  // the folder is made
    EXPECT_TRUE(as::IsEnabled());
    const std::string text = Slurp(entry);
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_EQ(Line(text, "Type"), "Application");
    EXPECT_EQ(Line(text, "Exec"), "/usr/bin/purrl --desktop");
    EXPECT_EQ(Line(text, "TryExec"), "/usr/bin/purrl");
    EXPECT_EQ(Line(text, "Icon"), PURRL_APP_ID);
    // Replaced whole: nothing else is left in the folder.
    ASSERT_TRUE(as::Enable("/opt/purrl/bin/purrl"));
    EXPECT_EQ(std::distance(fs::directory_iterator(entry.parent_path()), {}), 1);
    EXPECT_EQ(Line(Slurp(entry), "Exec"), "/opt/purrl/bin/purrl --desktop");

    EXPECT_TRUE(as::Disable());
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_FALSE(as::IsEnabled());
    EXPECT_TRUE(as::Disable());  // nothing there: nothing to do
}

TEST_F(Autostart, TheHomeFolderWhenTheConfigurationHomeIsUnsetOrRelative) {
    const std::string want =
        (m_home / ".config" / "autostart" / (PURRL_APP_ID ".desktop")).string();
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(as::EntryPath(), want);
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(as::EntryPath(), want);
}

// Exec= quotes a path with a reserved character and escapes inside the
// quotes; the value's own escaping then doubles each backslash. TryExec is
// a plain string value.
TEST_F(Autostart, TheProgramsPathIsQuotedAsTheDesktopEntryFormatAsks) {
    const struct {
        const char* program;
        const char* exec;
        const char* tryExec;
    } cases[] = {
        {"/home/u/.local/bin/purrl", "/home/u/.local/bin/purrl --desktop",
         "/home/u/.local/bin/purrl"},
        {"/opt/my apps/purrl", "\"/opt/my apps/purrl\" --desktop", "/opt/my apps/purrl"},
        {"/o/a$b\"c`d/purrl", "\"/o/a\\\\$b\\\\\"c\\\\`d/purrl\" --desktop", "/o/a$b\"c`d/purrl"},
        {"/o/back\\slash/purrl", "\"/o/back\\\\\\\\slash/purrl\" --desktop",
         "/o/back\\\\slash/purrl"},
        {"/o/100%/purrl", "/o/100%%/purrl --desktop", "/o/100%/purrl"},
        {"/o/(x);y/purrl", "\"/o/(x);y/purrl\" --desktop", "/o/(x);y/purrl"},
    };
    for (const auto& c : cases) {
        const auto text = as::EntryText(c.program);
        ASSERT_TRUE(text) << c.program;
        EXPECT_EQ(Line(*text, "Exec"), c.exec) << c.program;
        EXPECT_EQ(Line(*text, "TryExec"), c.tryExec) << c.program;
    }
}

// A path with a line break would add lines of its own to the entry.
TEST_F(Autostart, APathWithAControlCharacterIsNeverWritten) {
    for (const char* program : {"/tmp/x\nExec=/bin/sh", "/tmp/x\rY", "/tmp/\x1b/purrl", ""}) {
        EXPECT_FALSE(as::EntryText(program)) << program;
        EXPECT_FALSE(as::Enable(program)) << program;
        EXPECT_FALSE(fs::exists(as::EntryPath())) << program;
    }
}

// The session's own settings switch an entry off without removing it: then
// the item is unchecked, and choosing it writes an entry that starts again.
TEST_F(Autostart, AnEntrySwitchedOffByTheSessionIsNotEnabled) {
    const struct {
        const char* text;
        bool enabled;
    } cases[] = {
        {"[Desktop Entry]\nExec=purrl\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=purrl\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nExec=purrl\nHidden = true\r\n", false},
        {"[Desktop Entry]\nExec=purrl\nHidden=false\n", true},
        {"[Desktop Entry]\nExec=purrl\n[Desktop Action x]\nHidden=true\n", true},
    };
    const fs::path entry = as::EntryPath();
    fs::create_directories(entry.parent_path());
    for (const auto& c : cases) {
        std::ofstream(entry) << c.text;
        EXPECT_EQ(as::IsEnabled(), c.enabled) << c.text;
    }
    ASSERT_TRUE(as::Enable("/usr/bin/purrl"));
    EXPECT_TRUE(as::IsEnabled());
}

// Read as the menu opens: something that is not a file there never stalls it.
TEST_F(Autostart, AFifoInTheEntrysPlaceReadsAsOffAtOnce) {
    const fs::path entry = as::EntryPath();
    fs::create_directories(entry.parent_path());
    ASSERT_EQ(mkfifo(entry.c_str(), 0600), 0);
    EXPECT_FALSE(as::IsEnabled());
}
