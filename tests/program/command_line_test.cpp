#include "program/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace purrl::cli {
namespace {

Options ParseWords(std::vector<const char*> words) {
    words.insert(words.begin(), "purrl");
    return Parse(static_cast<int>(words.size()), words.data());
}

// A session manager restarts the program with the command the toolkit
// registered for it, "-session" and the session's id: taken (the toolkit
// reads the id itself), and beside the program's own options.
TEST(CommandLineTest, TakesTheSessionRestartCommand) {
    struct Case {
        std::vector<const char*> words;
        Action action;
        bool desktop;
    } cases[] = {
        {{"-session", "10d2c3f4a5b6_1767236400_123456"}, Action::Run, false},
        {{"--session", "10d2c3f4a5b6_1767236400_123456"}, Action::Run, false},
        {{"--desktop", "-session", "abc"}, Action::Run, true},
        {{"-session", "abc", "--desktop"}, Action::Run, true},
        // The id is the option's own even when it looks like an option.
        {{"-session", "--version"}, Action::Run, false},
    };
    for (const Case& c : cases) {
        const Options o = ParseWords(c.words);
        EXPECT_EQ(o.action, c.action) << c.words[0] << " " << c.words[1];
        EXPECT_EQ(o.desktop, c.desktop) << c.words[0] << " " << c.words[1];
    }
}

TEST(CommandLineTest, RefusesASessionOptionWithoutId) {
    for (const std::vector<const char*>& words :
         {std::vector<const char*>{"-session"}, std::vector<const char*>{"-session", ""},
          std::vector<const char*>{"--desktop", "--session"}}) {
        const Options o = ParseWords(words);
        EXPECT_EQ(o.action, Action::Refuse);
        EXPECT_NE(o.complaint.find("session id"), std::string::npos) << o.complaint;
    }
    // A word the program does not know is still refused.
    EXPECT_EQ(ParseWords({"-sessions", "abc"}).action, Action::Refuse);
}

}  // namespace
}  // namespace purrl::cli
