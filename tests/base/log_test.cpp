#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/log.h"

namespace {

std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}

// A stored path with a line break or a terminal escape in it reaches the
// log as one line of printable text.
TEST(Log, ControlBytesInAMessageAreEscaped) {
    purrl::log::ResetForTesting();
    purrl::log::SetSink([](std::string_view line) { Lines().emplace_back(line); });
    purrl::log::Warn("could not read /p/a\npurrl: forged\x1b[2J\x7f.pur");
    purrl::log::SetSink(nullptr);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0], "could not read /p/a\\x0apurrl: forged\\x1b[2J\\x7f.pur");
}

}  // namespace

#include "platform/base/search_path.h"

// Only absolute entries stay; when none is left (or PATH is unset) the
// system's standard folders are searched, never the working folder.
TEST(SearchPath, OnlyAbsoluteEntriesAreSearchedAndNothingLeftMeansTheStandardFolders) {
    const char* standard = "/usr/local/bin:/usr/bin:/bin";
    const struct {
        const char* path;  // null: unset
        const char* safe;
    } cases[] = {
        {nullptr, standard},
        {"", standard},
        {":", standard},
        {".", standard},
        {"bin:./x:../y", standard},
        {"/usr/bin:/bin", "/usr/bin:/bin"},
        {".:/usr/bin::/bin:", "/usr/bin:/bin"},
        {":/usr/bin", "/usr/bin"},
        {".:bin:/usr/bin:./x", "/usr/bin"},
    };
    const char* before = std::getenv("PATH");
    const std::string saved = before ? before : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(unset)");
        if (c.path)
            setenv("PATH", c.path, 1);
        else
            unsetenv("PATH");
        purrl::MakeSearchPathSafe();
        const char* now = std::getenv("PATH");
        ASSERT_NE(now, nullptr);
        EXPECT_STREQ(now, c.safe);
        if (c.path) {
            EXPECT_EQ(purrl::SafeSearchPath(c.path), c.safe);
        }
    }
    if (before)
        setenv("PATH", saved.c_str(), 1);
    else
        unsetenv("PATH");
}
