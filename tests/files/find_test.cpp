/*
 * Checks the wildcard file search against real directories, and its pattern matcher on its own.
 * Most tests fill a temporary directory and collect a whole search through one helper, which turns
 * the find handle's first/next/close sequence into a list of names and attribute words. The
 * expected order comes from reading the same directory with readdir, so the tests assume no
 * sorting. Attribute words are compared whole, so an unexpected extra bit fails too.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "platform/files/find.h"
#include "temp_dir.h"
#include "unprivileged.h"

using namespace platform::files;

namespace {

// Every entry a search yields, name -> attribute word, in search order.
std::vector<std::pair<std::string, DWORD>> Search(const std::string& pattern) {
    std::vector<std::pair<std::string, DWORD>> found;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(pattern.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return found;
    // FindFirstFileA has already filled data with the first match, so it is stored before
    // FindNextFileA overwrites it.
    do found.emplace_back(data.cFileName, data.dwFileAttributes);
    while (FindNextFileA(h, &data));
    EXPECT_TRUE(FindClose(h));
    return found;
}

// The directory's own order, independently of the search.
std::vector<std::string> ReaddirOrder(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    while (const dirent* e = ::readdir(d)) names.push_back(e->d_name);
    ::closedir(d);
    return names;
}

}  // namespace

TEST(FindFile, PatternsMatchNamesIgnoringAsciiCase) {
    // A star may stand for nothing, so "*.pur" takes ".pur", while "?" needs exactly one character
    // and refuses "ab.pur". In the last row only P and R differ in case; the ü is the same on both
    // sides, as only ASCII letters are folded.
    const struct {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.pur", "garden.pur", true},   {"*.pur", "GARDEN.PUR", true},
        {"*.pur", ".pur", true},         {"*.pur", "garden.pur~", false},
        {"*.pur", "garden.purr", false}, {"*.pur", "pur", false},
        {"*.pur", "a.pur.pur", true},    {"?.pur", "ab.pur", false},
        {"?.pur", "a.pur", true},        {"*", "", true},
        {"*a*b*c", "xaxbxbxc", true},    {"*.pür", "x.PüR", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
    }
}

TEST(FindFile, ListsMatchesInDirectoryOrderWithAttributeWords) {
    TempDir dir;
    for (const char* name : {"a.pur", "B.PUR", "c.txt", ".hidden.pur", "d.pur"}) {
        dir.Write(name, "x");
    }
    std::filesystem::create_directory(dir.Path() + "/sub.pur");
    const auto found = Search(dir.Path() + "/*.pur");

    std::vector<std::string> expectedOrder;
    // readdir also yields "." and "..", and c.txt; the pattern drops all three.
    for (const auto& n : ReaddirOrder(dir.Path())) {
        if (MatchesPattern("*.pur", n)) expectedOrder.push_back(n);
    }
    std::vector<std::string> order;
    std::map<std::string, DWORD> attributes;
    for (const auto& [name, attr] : found) {
        order.push_back(name);
        attributes[name] = attr;
    }
    EXPECT_EQ(order, expectedOrder);
    // Four of the five files match, and sub.pur makes five; the count also keeps two empty lists
    // from passing as equal.
    EXPECT_EQ(order.size(), 5u);
    EXPECT_EQ(attributes["a.pur"], FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(attributes["B.PUR"], FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(attributes[".hidden.pur"], FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(attributes["sub.pur"], FILE_ATTRIBUTE_DIRECTORY);
}

TEST(FindFile, ReadOnlyEntriesCarryTheReadOnlyBit) {
    TempDir dir;
    testuser::AsUnprivilegedUser({dir.Path()}, [&] {
        const std::string file = dir.Write("ro.pur", "x");
        ::chmod(file.c_str(), 0444);
        const std::string sub = dir.Path() + "/rodir.pur";
        ::mkdir(sub.c_str(), 0555);
        std::map<std::string, DWORD> attributes;
        for (const auto& [name, attr] : Search(dir.Path() + "/*.pur")) attributes[name] = attr;
        EXPECT_EQ(attributes["ro.pur"], FILE_ATTRIBUTE_READONLY);
        EXPECT_EQ(attributes["rodir.pur"], FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY);
    });
}

TEST(FindFile, NothingToFindGivesAnInvalidHandle) {
    TempDir dir;
    dir.Write("a.txt", "x");
    WIN32_FIND_DATAA data;
    // In turn: no name matches, the directory does not exist, a file stands where a directory
    // should, and no pattern follows the slash.
    for (const std::string& pattern : {dir.Path() + "/*.pur", dir.Path() + "/missing/*.pur",
                                       dir.Path() + "/a.txt/*.pur", dir.Path() + "/"}) {
        EXPECT_EQ(FindFirstFileA(pattern.c_str(), &data), INVALID_HANDLE_VALUE) << pattern;
    }
    EXPECT_FALSE(FindNextFileA(INVALID_HANDLE_VALUE, &data));
    EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

TEST(FindFile, PatternWithoutDirectorySearchesTheWorkingDirectory) {
    TempDir dir;
    dir.Write("here.pur", "x");
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const auto found = Search("*.pur");
    // The working directory belongs to the whole process, so it is put back before ASSERT_EQ,
    // which leaves the test at once when it fails.
    std::filesystem::current_path(old);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].first, "here.pur");
    EXPECT_EQ(found[0].second, FILE_ATTRIBUTE_NORMAL);
}
