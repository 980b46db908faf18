#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/store/profile.h"
#include "platform/store/registry.h"
#include "platform/store/registry_text.h"
#include "platform/store/save_batch.h"
#include "platform/store/store_file.h"
#include "store_fixture.h"

using namespace platform::store;

namespace {

constexpr char kKey[] = "Software\\Brindlewood\\Whisk!";
// The header line that kKey gets in the file: the root's name is written out in front of the path,
// and the line break is included so that values can be appended directly.
constexpr char kSection[] = "[HKEY_CURRENT_USER\\Software\\Brindlewood\\Whisk!]\n";

// Keeps NUL bytes inside a literal, where a std::string made from a plain pointer would stop at
// the first one. N counts the literal's own terminating zero, so one is taken off.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
    return std::string(text, N - 1);
}

class RegistryTest : public storetest::StoreTest {
protected:
    HKEY Create() {
        HKEY key = nullptr;
        DWORD disposition = 0;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, "", 0, KEY_ALL_ACCESS, nullptr, &key,
                                  &disposition),
                  ERROR_SUCCESS);
        return key;
    }
    LONG Open(HKEY* key) { return RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, key); }
    static LONG SetDword(HKEY key, const char* name, DWORD v) {
        const BYTE data[4] = {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
        return RegSetValueExA(key, name, 0, REG_DWORD, data, 4);
    }
    static LONG SetString(HKEY key, const char* name, const std::string& s) {
        return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(s.c_str()),
                              static_cast<DWORD>(s.size() + 1));
    }
    // Type and bytes of a value, queried into a large buffer.
    static LONG Get(HKEY key, const char* name, DWORD* type, std::string* bytes) {
        BYTE data[1024];
        DWORD length = sizeof data;
        const LONG rc = RegQueryValueExA(key, name, nullptr, type, data, &length);
        if (rc == ERROR_SUCCESS) bytes->assign(reinterpret_cast<char*>(data), length);
        return rc;
    }
    std::string Text() const { return Read("user.reg"); }
    // The value is there and holds the number v.
    static void ExpectDword(HKEY key, const char* name, DWORD v) {
        DWORD type = 0;
        std::string bytes;
        ASSERT_EQ(Get(key, name, &type, &bytes), ERROR_SUCCESS) << name;
        EXPECT_EQ(type, REG_DWORD) << name;
        EXPECT_EQ(bytes, std::string({char(v), char(v >> 8), char(v >> 16), char(v >> 24)}))
            << name;
    }
};

TEST_F(RegistryTest, FirstRunHasNoKeyAndCreatingItWritesTheFileText) {
    HKEY key = nullptr;
    // Opening a missing key must not create the file; only creating the key does.
    EXPECT_EQ(Open(&key), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(std::filesystem::exists(File("user.reg")));

    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, "", 0, KEY_ALL_ACCESS, nullptr, &key,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    EXPECT_EQ(Text(), std::string("REGEDIT4\n\n") + kSection + "\n");
    EXPECT_EQ(SetDword(key, "TravelDistance", 12), ERROR_SUCCESS);
    EXPECT_EQ(SetString(key, "SoundUser", "C:\\waves\\\"miaow\".wav"), ERROR_SUCCESS);
    EXPECT_EQ(SetString(key, "Empty", ""), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // Backslashes and quotes are escaped in the text, so \" in the value becomes \\\" in the file.
    // Values keep the order in which they were set, and a blank line ends the key.
    EXPECT_EQ(Text(), std::string("REGEDIT4\n\n") + kSection +
                          "\"TravelDistance\"=dword:0000000c\n"
                          "\"SoundUser\"=\"C:\\\\waves\\\\\\\"miaow\\\".wav\"\n"
                          "\"Empty\"=\"\"\n\n");

    // The parents exist too, and a second create opens what is there.
    HKEY parent = nullptr;
    // The file has a section for the full path only, yet its parent opens too, and in a different
    // case.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\BRINDLEWOOD", 0, KEY_ALL_ACCESS, &parent),
              ERROR_SUCCESS);
    RegCloseKey(parent);
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, "", 0, KEY_ALL_ACCESS, nullptr, &key,
                              &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);
}

TEST_F(RegistryTest, QueryReportsLengthsTypesAndTooSmallBuffers) {
    HKEY key = Create();
    SetDword(key, "Color", 0x00800000);
    SetString(key, "Path", "abc");
    RegCloseKey(key);
    ASSERT_EQ(Open(&key), ERROR_SUCCESS);

    DWORD type = 0, length = 0;
    // With a null buffer only the type and the needed length are reported.
    ASSERT_EQ(RegQueryValueExA(key, "PATH", nullptr, &type, nullptr, &length), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(length, 4u);  // the terminating zero counts

    BYTE buf[8];
    std::memset(buf, 'x', sizeof buf);
    // One byte short of the 4 needed: the call reports the full length and must not write part of
    // the value, which the x bytes around it would show.
    length = 3;
    EXPECT_EQ(RegQueryValueExA(key, "Path", nullptr, &type, buf, &length), ERROR_MORE_DATA);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 8), "xxxxxxxx");
    length = 4;
    ASSERT_EQ(RegQueryValueExA(key, "Path", nullptr, &type, buf, &length), ERROR_SUCCESS);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 4), std::string("abc\0", 4));

    length = sizeof buf;
    ASSERT_EQ(RegQueryValueExA(key, "color", nullptr, &type, buf, &length), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 4), std::string("\0\0\x80\0", 4));

    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, buf, &length), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

TEST_F(RegistryTest, HandlesAreCheckedAndNamesWithLineBreaksRefused) {
    HKEY key = Create();
    EXPECT_EQ(SetDword(key, "Bad\nName", 1), ERROR_INVALID_PARAMETER);
    HKEY sub = nullptr;
    // Written into a header line, this name would start a second key of its own in the file.
    EXPECT_EQ(RegCreateKeyExA(key, "a\n[HKEY_CURRENT_USER\\x]", 0, "", 0, KEY_ALL_ACCESS, nullptr,
                              &sub, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A closed handle is recognised as such, so closing twice gives an error code and not a crash.
    // A null handle is refused in the same way.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(SetDword(nullptr, "X", 1), ERROR_INVALID_HANDLE);
    EXPECT_EQ(Text(), std::string("REGEDIT4\n\n") + kSection + "\n");
}

// Values the plain string and dword forms cannot carry go as typed hex and
// come back byte for byte; other types read from a file are kept.
TEST_F(RegistryTest, UnusualValuesSurviveTheTextForm) {
    // The backslash at the end of the first hex line continues the list on the next one, so "Bin"
    // is the three bytes 01 ff 10. The name @ stands for the key's default value, which is read
    // further down with a null name.
    Write("user.reg", std::string("REGEDIT4\n\n") + kSection +
                          "\"Bin\"=hex:01,ff,\\\n  10\n"
                          "\"Expand\"=hex(2):25,00\n"
                          "@=\"default\"\n\n");
    HKEY key = nullptr;
    ASSERT_EQ(Open(&key), ERROR_SUCCESS);
    // Each entry breaks one assumption of the plain forms: a string without its terminating zero,
    // a string with a line break, a number of only two bytes, an unknown type and an empty value.
    const struct {
        const char* name;
        DWORD type;
        std::string bytes;
    } cases[] = {
        {"NoZero", REG_SZ, "abc"},        {"Lines", REG_SZ, std::string("a\nb\0", 4)},
        {"Short", REG_DWORD, "\x01\x02"}, {"Odd", 0x1234, "xyz"},
        {"Nothing", REG_BINARY, ""},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(
            RegSetValueExA(key, c.name, 0, c.type, reinterpret_cast<const BYTE*>(c.bytes.data()),
                           static_cast<DWORD>(c.bytes.size())),
            ERROR_SUCCESS)
            << c.name;
    }
    RegCloseKey(key);
    EXPECT_NE(Text().find("\"Lines\"=hex(1):61,0a,62,00\n"), std::string::npos) << Text();

    // A fresh parse (as another copy of the program would do) gives them back.
    const ParsedRegistry parsed = ParseRegistryText(Text());
    EXPECT_TRUE(parsed.canonical);
    ASSERT_EQ(Open(&key), ERROR_SUCCESS);
    for (const auto& c : cases) {
        DWORD type = 0;
        std::string bytes;
        ASSERT_EQ(Get(key, c.name, &type, &bytes), ERROR_SUCCESS) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(bytes, c.bytes) << c.name;
    }
    DWORD type = 0;
    std::string bytes;
    ASSERT_EQ(Get(key, "bin", &type, &bytes), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(bytes, "\x01\xff\x10");
    ASSERT_EQ(Get(key, "Expand", &type, &bytes), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_EXPAND_SZ);
    ASSERT_EQ(Get(key, nullptr, &type, &bytes), ERROR_SUCCESS);
    EXPECT_EQ(bytes, std::string("default\0", 8));
    RegCloseKey(key);
}

// Damaged files: read what can be read, then a save leaves a valid file with
// what was read plus the change.
TEST_F(RegistryTest, DamagedFilesReadWhatTheyCanAndTheNextSaveIsValid) {
    const std::string good = std::string(kSection) + "\"Kept\"=dword:00000007\n";
    const struct {
        const char* what;
        std::string text;
        const char* log;   // part of the message, or null for none
        std::string kept;  // the key's unreadable lines, as the next save keeps them
    } cases[] = {
        {"garbage lines", "REGEDIT4\n\n" + good + "junk\n\"X\"=dword:zz\n\"Y\"=\"open\n=\n",
         "could not read lines 5, 6, 7, 8 of ", "junk\n\"X\"=dword:zz\n\"Y\"=\"open\n=\n"},
        {"no header, CRLF",
         "\r\n[HKEY_CURRENT_USER\\Software\\Brindlewood\\Whisk!]\r\n\"Kept\"=dword:7\r\n", nullptr,
         ""},
        {"truncated", "REGEDIT4\n\n" + good + "\"Cut\"=\"half", "could not read line 5 of ",
         "\"Cut\"=\"half\n"},
        {"binary tail", "REGEDIT4\n\n" + good + Bytes("\0\x01\xff\"Z\"=dword:1\n"), "binary", ""},
        {"huge", "REGEDIT4\n\n" + good + std::string(2u << 20, ';'), "1 MiB", ""},
        {"values before any key", "REGEDIT4\n\"Orphan\"=dword:1\n" + good,
         "could not read line 2 of ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A message left over from the case before would otherwise satisfy the check for this one.
        storetest::LogLines().clear();
        purrl::log::ResetForTesting();
        Write("user.reg", c.text);
        HKEY key = nullptr;
        ASSERT_EQ(Open(&key), ERROR_SUCCESS);
        DWORD type = 0;
        std::string bytes;
        ASSERT_EQ(Get(key, "Kept", &type, &bytes), ERROR_SUCCESS);
        EXPECT_EQ(bytes, std::string("\x07\0\0\0", 4));
        // A value whose closing quote is missing is absent to the caller, not returned as the half
        // that is there.
        EXPECT_EQ(Get(key, "Cut", &type, &bytes), ERROR_FILE_NOT_FOUND);
        if (c.log) {
            EXPECT_TRUE(Logged(c.log)) << "no message";
        }
        // Setting a value it already holds still repairs the file.
        ASSERT_EQ(SetDword(key, "Kept", 7), ERROR_SUCCESS);
        RegCloseKey(key);
        // The saved layout is fixed: header, key, values in their normal form, then the lines that
        // could not be read, then a blank line. That is how dword:7 without a header comes out as
        // dword:00000007 below one.
        EXPECT_EQ(Text(), std::string("REGEDIT4\n\n") + kSection + "\"Kept\"=dword:00000007\n" +
                              c.kept + "\n");
    }
}

TEST_F(RegistryTest, WhatIsNotARegularFileReadsAsEmptyWithoutBlocking) {
    std::filesystem::create_directories(Folder());
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a plain
    // open would hang the test.
    ASSERT_EQ(mkfifo(File("user.reg").c_str(), 0600), 0);
    HKEY key = nullptr;
    EXPECT_EQ(Open(&key), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(Logged("not a regular file"));
    // Nor is a save put in its place.
    EXPECT_NE(
        RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, "", 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::is_fifo(File("user.reg")));
}

// A link is followed only to a regular file of the user's own; whatever else
// is there (a FIFO, a folder, a device node, another user's file, a file made
// read-only) is never replaced: the save is skipped with one log line.
TEST_F(RegistryTest, OnlyTheUsersOwnWritableRegularFileIsReplaced) {
    const bool root = geteuid() == 0;
    // An ASSERT that fails in one of these lambdas leaves only the lambda, so the test runs on;
    // the stat after make() catches a target that was never created. The read-only case also runs
    // as root, where the file's mode does not stop a write by itself, and the same refusal is
    // expected there.
    const struct {
        const char* what;
        bool asRoot;  // needs root to set up
        std::function<void(const std::filesystem::path&)> make;
        const char* why;
    } cases[] = {
        {"a link to a FIFO", false, [](auto& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "not a regular file"},
        {"a link to a folder", false, [](auto& p) { std::filesystem::create_directory(p); },
         "not a regular file"},
        {"a link to a device node", true,
         [](auto& p) { ASSERT_EQ(mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0); },
         "not a regular file"},
        {"a link to another user's file", true,
         [](auto& p) {
             std::ofstream(p) << "REGEDIT4\n";
             ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0);
         },
         "belongs to another user"},
        {"a link to a read-only file", false,
         [](auto& p) {
             std::ofstream(p) << "REGEDIT4\n";
             std::filesystem::permissions(p, std::filesystem::perms::owner_read);
         },
         "read-only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asRoot && !root) continue;  // cannot be set up without root
        // Each kind is tried twice, first behind a link at the store's name and then directly in
        // its place.
        for (const bool linked : {true, false}) {
            std::filesystem::remove_all(Folder());
            std::filesystem::create_directories(Folder());
            const auto target = linked ? m_home / "elsewhere" : File("user.reg");
            std::filesystem::remove_all(target);
            c.make(target);
            if (linked) std::filesystem::create_symlink(target, File("user.reg"));
            struct stat before {};
            // stat follows links, so both snapshots describe the target and not the link.
            ASSERT_EQ(stat(target.c_str(), &before), 0);
            storetest::LogLines().clear();
            purrl::log::ResetForTesting();
            HKEY key = nullptr;
            // Creating the key may already fail, because it saves. If it does give a handle, the
            // failure has to surface when the key is closed.
            if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, "", 0, KEY_ALL_ACCESS, nullptr, &key,
                                nullptr) == ERROR_SUCCESS) {
                SetDword(key, "A", 1);
                EXPECT_NE(RegCloseKey(key), ERROR_SUCCESS);
            }
            struct stat after {};
            ASSERT_EQ(stat(target.c_str(), &after), 0);
            // A save that renames a new file into place would change the inode number, so an equal
            // one means the target was not replaced.
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(linked, std::filesystem::is_symlink(File("user.reg")));
            EXPECT_TRUE(Logged(c.why));
            // Creating, setting and closing may each come upon the same obstacle, but the user is
            // told only once.
            int saveLines = 0;
            for (const auto& l : storetest::LogLines())
                saveLines += l.find("skipped the save") == 0;
            EXPECT_EQ(saveLines, 1);
            std::filesystem::permissions(target, std::filesystem::perms::owner_all);
            std::filesystem::remove_all(target);
        }
    }
}

TEST_F(RegistryTest, WritesArePrivateAtomicAndSkipUnchangedValues) {
    HKEY key = Create();
    ASSERT_EQ(SetDword(key, "A", 1), ERROR_SUCCESS);
    ASSERT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    EXPECT_EQ(ModeOf(Folder()), 0700u);
    EXPECT_EQ(ModeOf(File("user.reg")), 0600u);
    // No temporary file may be left beside the store after a save.
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"user.reg"});

    struct stat before {};
    stat(File("user.reg").c_str(), &before);
    // The name is matched without regard to case, so this sets "A" to the 1 it already holds and
    // the flush has nothing to write.
    ASSERT_EQ(SetDword(key, "a", 1), ERROR_SUCCESS);  // same value: the file stays
    ASSERT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    struct stat after {};
    stat(File("user.reg").c_str(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino);
    ASSERT_EQ(SetDword(key, "A", 2), ERROR_SUCCESS);
    stat(File("user.reg").c_str(), &after);
    EXPECT_EQ(before.st_ino, after.st_ino);  // kept in memory until the flush
    ASSERT_EQ(RegFlushKey(key), ERROR_SUCCESS);
    stat(File("user.reg").c_str(), &after);
    // The new file is complete before it takes the old one's name, so both exist for a moment and
    // cannot share an inode number.
    EXPECT_NE(before.st_ino, after.st_ino);  // replaced by rename, never rewritten in place
    RegCloseKey(key);
}

// Another writer (an editor, a second copy) replaces the file between our
// calls: we read and extend its version, never an old copy of ours, and the
// values we have not written yet are made over it.
TEST_F(RegistryTest, ChangesByAnotherWriterAreSeen) {
    HKEY key = Create();
    SetDword(key, "Mine", 1);
    // "Mine" is still only in memory at this point, and the file is replaced by a text that does
    // not have it. Both reads below must succeed: one from the unsaved value, the other from the
    // new file.
    Write("user.reg", std::string("REGEDIT4\n\n") + kSection + "\"Theirs\"=dword:00000002\n");
    DWORD type = 0;
    std::string bytes;
    EXPECT_EQ(Get(key, "Mine", &type, &bytes), ERROR_SUCCESS);
    EXPECT_EQ(Get(key, "Theirs", &type, &bytes), ERROR_SUCCESS);
    SetDword(key, "Mine", 3);
    RegCloseKey(key);
    // The other writer's value comes first because the pending one is added to the text found on
    // disk.
    EXPECT_EQ(Text(), std::string("REGEDIT4\n\n") + kSection +
                          "\"Theirs\"=dword:00000002\n\"Mine\"=dword:00000003\n\n");
}

TEST_F(RegistryTest, AFailedWriteIsReportedAndLogged) {
    // The settings folder's place is taken by a file: nothing can be made there.
    std::filesystem::create_directories(m_home);
    std::ofstream(Folder()) << "x";
    HKEY key = nullptr;
    // The error is returned by the create call itself, with no flush or close needed to bring it
    // out.
    EXPECT_NE(
        RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, "", 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    EXPECT_TRUE(Logged("could not write " + File("user.reg").string()));
}

TEST_F(RegistryTest, ASymbolicLinkIsWrittenThrough) {
    std::filesystem::create_directories(Folder());
    const auto target = m_home / "dotfiles.reg";
    // The target does not exist yet, so the link dangles until the first save creates the file
    // behind it. A rename onto the link's own name would have turned it into a regular file.
    std::filesystem::create_symlink(target, File("user.reg"));
    HKEY key = Create();
    SetDword(key, "A", 1);
    RegCloseKey(key);
    EXPECT_TRUE(std::filesystem::is_symlink(File("user.reg")));
    EXPECT_NE(Read("user.reg").find("\"A\"=dword:00000001"), std::string::npos);
    EXPECT_EQ(ModeOf(target), 0600u);
}

TEST_F(RegistryTest, TheFileFollowsXdgConfigHome) {
    EXPECT_EQ(RegistryFilePath(), File("user.reg").string());
    // Copied into a string because the pointer from getenv may no longer be valid after setenv.
    // The check in between is an EXPECT, so a failure still reaches the line that puts HOME back.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_CONFIG_HOME", "relative/path", 1);  // not absolute: ignored
    setenv("HOME", m_home.c_str(), 1);
    EXPECT_EQ(RegistryFilePath(), (m_home / ".config/purrl/user.reg").string());
    setenv("HOME", home.c_str(), 1);
}

// Resolved at start-up, before the program moves to its data folder: a
// relative HOME is the folder it was started in, a relative XDG_CONFIG_HOME
// is dropped.
TEST_F(RegistryTest, ARelativeHomeIsTakenFromTheStartFolder) {
    const char* oldHome = std::getenv("HOME");
    const std::string home = oldHome ? oldHome : "";
    const auto start = std::filesystem::current_path();
    setenv("HOME", "rel", 1);
    setenv("XDG_CONFIG_HOME", "cfg", 1);
    AnchorHomeFolders();
    std::filesystem::current_path(m_home);
    EXPECT_EQ(RegistryFilePath(), (start / "rel/.config/purrl/user.reg").string());
    EXPECT_EQ(std::getenv("XDG_CONFIG_HOME"), nullptr);
    std::filesystem::current_path(start);
    if (oldHome)
        setenv("HOME", home.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace

// What the parser takes in must come back the same through a save, so that
// hand-edited oddities never make the next save drop anything.
TEST(RegistryText, WhatIsReadSurvivesTheNextSave) {
    // In .reg text "[-" marks a key for deletion, so a path that starts with a dash must not come
    // out looking like one. The hex cases are about the trailing backslash: an unreadable line
    // that ends in one would join itself to whatever the next save puts after it, and an ordinary
    // value could be swallowed.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a key path beginning with a dash",
         "REGEDIT4\n\n[\\-dash]\n\"V\"=dword:00000001\n[HKEY_CURRENT_USER\\Ok]\n\"W\"=dword:2\n"},
        {"a control character in a continued line",
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\Ok]\n\"a=hex\\\n\x01\"=dword:00000001\n\"W\"=dword:2\n"},
        {"a mistyped line and a control character in a line of the key",
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\Ok]\n\"c\"=dwrod:1\n\"b\"=\"x\x01y\"\n\"W\"=dword:2\n"},
        {"an unreadable hex list continued to the end of the text",
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\Ok]\n\"W\"=dword:2\n\"a\"=hex:zz,\\\n00,\\"},
        {"an unreadable hex list ending in two backslashes",
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\Ok]\n\"W\"=dword:2\n\"a\"=hex:00\\\\"},
        {"an unreadable hex list over a blank line",
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\Ok]\n\"a\"=hex:zz,\\\n\n\"W\"=dword:2\n"},
    };
    for (const auto& c : cases) {
        const ParsedRegistry first = ParseRegistryText(c.text);
        // Only the parsed contents go into the writer, so whatever the first parse failed to
        // record is missing from the second one and shows up below.
        const ParsedRegistry again = ParseRegistryText(WriteRegistryText(first.contents));
        // Fatal on purpose, since the loop indexes both lists with the same counter.
        ASSERT_EQ(again.contents.keys.size(), first.contents.keys.size()) << c.what;
        for (std::size_t i = 0; i < first.contents.keys.size(); ++i) {
            EXPECT_EQ(again.contents.keys[i].path, first.contents.keys[i].path) << c.what;
            EXPECT_EQ(again.contents.keys[i].values.size(), first.contents.keys[i].values.size())
                << c.what;
            EXPECT_EQ(again.contents.keys[i].unreadable, first.contents.keys[i].unreadable)
                << c.what;
        }
        // Lines kept aside come back as they went: a second save changes nothing.
        EXPECT_EQ(WriteRegistryText(again.contents), WriteRegistryText(first.contents)) << c.what;
        EXPECT_TRUE(again.canonical) << c.what;
        // The ordinary key beside the odd line is always kept.
        ParsedRegistry copy = again;
        EXPECT_NE(copy.contents.FindKey("HKEY_CURRENT_USER\\Ok"), nullptr) << c.what;
    }
}

// What a save killed before its rename left is cleared when the stores are
// next read; a file that only looks alike is left alone.
using InterruptedSaveTest = storetest::StoreTest;

TEST_F(InterruptedSaveTest, TemporaryFilesAreRemovedAtTheNextStart) {
    Write("user.reg.tmp-a1B2c3", "REGEDIT4\n\n[HKEY_CURRENT_USER\\half");
    Write("purrl.ini.tmp-Zz9yY8", "[Purrl! Settings]\nEnable");
    // The two leftovers end in six letters and digits after "tmp-"; this name has the same
    // beginning but a different ending, so it must survive.
    Write("user.reg.tmp-notes.txt", "mine");
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, &key),
              ERROR_FILE_NOT_FOUND);
    char buf[8];
    // Called for its clean-up and not for its result: opening the registry deals with the user.reg
    // leftover, and this read with the purrl.ini one. Each store counts its own, which is why the
    // message says 1 and not 2.
    GetPrivateProfileStringA("Purrl! Settings", "EnableSound", "", buf, sizeof buf, "purrl.ini");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"user.reg.tmp-notes.txt"});
    EXPECT_TRUE(Logged("removed 1 temporary file left by an interrupted save of "));
}

namespace {

// The files beside the store whose names begin so.
std::vector<std::string> NamesStartingWith(const std::vector<std::string>& names,
                                           const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& n : names) {
        if (n.rfind(prefix, 0) == 0) found.push_back(n);
    }
    return found;
}

}  // namespace

// A store that cannot be read whole is never replaced by what could be read:
// the save first keeps it under a name that says why, and logs where.
TEST_F(RegistryTest, AStoreThatCannotBeReadWholeIsSetAsideBeforeASave) {
    // An octal escape takes at most three digits, so "\00000064" is one NUL followed by 00064.
    // Reading just the digits before it would give 0. In the first case the key "Far" lies beyond
    // the limit, so only the copy set aside still has it.
    const struct {
        const char* what;
        std::string text;
        const char* aside;
    } cases[] = {
        {"over the size limit",
         "REGEDIT4\n\n" + std::string(kSection) + "\"Kept\"=dword:00000007\n" +
             std::string(2u << 20, ';') + "\n[HKEY_CURRENT_USER\\Far]\n\"A\"=dword:1\n",
         "user.reg.too-large-"},
        {"a number cut by a NUL byte",
         "REGEDIT4\n\n" + std::string(kSection) + "\"Kept\"=dword:00000007\n" +
             Bytes("\"UpdateFrequency\"=dword:00\00000064\n"),
         "user.reg.binary-data-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the copy set aside by the case before, so that exactly one is expected below.
        std::filesystem::remove_all(Folder());
        Write("user.reg", c.text);
        HKEY key = nullptr;
        ASSERT_EQ(Open(&key), ERROR_SUCCESS);
        DWORD type = 0;
        std::string bytes;
        // The cut number is refused, not read as a smaller one.
        EXPECT_EQ(Get(key, "UpdateFrequency", &type, &bytes), ERROR_FILE_NOT_FOUND);
        ASSERT_EQ(SetDword(key, "New", 1), ERROR_SUCCESS);
        ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
        const auto aside = NamesStartingWith(FolderNames(), c.aside);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(Read(aside[0]), c.text);  // every byte kept
        EXPECT_TRUE(
            Logged("set " + File("user.reg").string() + " aside as " + File(aside[0]).string()));
        // The new store holds the value that was read and the one just set. The cut line is not
        // carried over, as a line that is merely unreadable would be; it lives on in the copy.
        EXPECT_EQ(Text(), std::string("REGEDIT4\n\n") + kSection +
                              "\"Kept\"=dword:00000007\n\"New\"=dword:00000001\n\n");
    }
}

namespace {

// Other programs' keys, one value each, appended to `text` until it holds
// at least `size` bytes; written as the store writes them, or in the short
// form an import accepts (one-digit numbers, no blank line between keys).
// Returns the path of the last key.
std::string AppendOtherKeys(std::string& text, std::size_t size, bool canonical) {
    std::string last;
    for (int n = 0; text.size() < size; ++n) {
        last = "HKEY_CURRENT_USER\\Other\\" + std::to_string(n);
        text += "[" + last + "]\n" + (canonical ? "\"V\"=dword:00000001\n\n" : "\"V\"=dword:1\n");
    }
    return last;
}

}  // namespace

// Cut at the limit, a store's tail is kept aside once; the new store keeps
// what fits, the program's own key first, so the next start reads it whole
// and sets nothing aside again.
TEST_F(RegistryTest, AStoreSetAsideForItsSizeIsNotSetAsideAgain) {
    std::string text = "REGEDIT4\n\n" + std::string(kSection) + "\"Kept\"=dword:00000007\n\n";
    AppendOtherKeys(text, kMaxStoreFileBytes + 100, true);
    Write("user.reg", text);
    for (DWORD start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        HKEY key = Create();
        ASSERT_EQ(SetDword(key, "Start", start), ERROR_SUCCESS);
        ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
        const auto aside = NamesStartingWith(FolderNames(), "user.reg.too-large-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(Read(aside[0]) == text);  // every byte kept (no diff of a megabyte)
        EXPECT_LE(Text().size(), kMaxStoreFileBytes);
    }
    EXPECT_TRUE(Logged("left out the last "));
    HKEY key = nullptr;
    ASSERT_EQ(Open(&key), ERROR_SUCCESS);
    ExpectDword(key, "Kept", 7);
    ExpectDword(key, "Start", 3);
    RegCloseKey(key);
}

// A valid store just under the limit whose written form would be over it:
// the save is refused and the store stays as it was, so the next start
// still reads every key.
TEST_F(RegistryTest, ASaveThatWouldNotReadBackWholeIsRefused) {
    std::string text = "REGEDIT4\n\n" + std::string(kSection) + "\"Kept\"=dword:7\n";
    const std::string last = AppendOtherKeys(text, kMaxStoreFileBytes - 4000, false);
    Write("user.reg", text);
    HKEY key = nullptr;
    ASSERT_EQ(Open(&key), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, "New", 1), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(Text() == text) << Text().size() << " bytes now";
    EXPECT_TRUE(Logged("skipped the save of the settings to " + File("user.reg").string() +
                       ": it would be larger than 1 MiB"));
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"user.reg"});
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, last.substr(18).c_str(), 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// A link is written through only to a file that reads as a store; anything
// else at its end (a system file linked by mistake or by someone else) is
// left exactly as it is, and the settings stay in memory for this run.
TEST_F(RegistryTest, ALinkIsWrittenThroughOnlyToAStore) {
    const struct {
        const char* what;
        std::string text;
        bool replaced;
    } cases[] = {
        {"a store", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Other]\n\"V\"=dword:00000001\n\n", true},
        {"an empty file", "", true},
        {"a text file", "root:x:0:0:root:/root:/bin/bash\nbin:x:2:2:bin:/bin:/usr/sbin/nologin\n",
         false},
        {"a binary file",
         Bytes("\x7f"
               "ELF\x02\x01\x01\0\0\0REGEDIT4\n"),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(Folder());
        std::filesystem::create_directories(Folder());
        const auto target = m_home / "elsewhere";
        std::ofstream(target, std::ios::binary | std::ios::trunc) << c.text;
        ASSERT_EQ(chmod(target.c_str(), 0640), 0);
        std::filesystem::create_symlink(target, File("user.reg"));
        struct stat before {};
        ASSERT_EQ(stat(target.c_str(), &before), 0);
        storetest::LogLines().clear();
        purrl::log::ResetForTesting();

        {
            // As the program saves: the key and its values, written together.
            SaveBatch save;
            HKEY key = Create();
            SetDword(key, "A", 1);
            RegCloseKey(key);
        }
        EXPECT_TRUE(std::filesystem::is_symlink(File("user.reg")));
        std::ifstream in(target, std::ios::binary);
        const std::string now{std::istreambuf_iterator<char>(in), {}};
        if (c.replaced) {
            EXPECT_NE(now.find("\"A\"=dword:00000001"), std::string::npos);
            continue;
        }
        EXPECT_EQ(now, c.text);
        struct stat after {};
        ASSERT_EQ(stat(target.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        // In memory all the same, and said once however often it is saved.
        HKEY key = nullptr;
        ASSERT_EQ(Open(&key), ERROR_SUCCESS);
        ExpectDword(key, "A", 1);
        SetDword(key, "B", 2);
        EXPECT_EQ(RegCloseKey(key), ERROR_ACCESS_DENIED);
        int saveLines = 0;
        for (const auto& l : storetest::LogLines())
            saveLines += l.rfind("skipped the save of the settings to " +
                                     File("user.reg").string() + ": it is a link to " +
                                     target.string() + ", which is not a settings store",
                                 0) == 0;
        EXPECT_EQ(saveLines, 1);
    }
}
