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

TEST(SearchPath, EmptyAndRelativeEntriesAreRemoved) {
    const struct {
        const char* path;
        const char* safe;
    } cases[] = {
        {"/usr/bin:/bin", "/usr/bin:/bin"},
        {":/usr/bin", "/usr/bin"},
        {"/usr/bin::/bin:", "/usr/bin:/bin"},
        {".:bin:/usr/bin:./x", "/usr/bin"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(purrl::SafeSearchPath(c.path), c.safe) << c.path;
}
