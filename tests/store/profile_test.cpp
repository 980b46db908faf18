/*
 * Plants INI text through the fixture, calls the profile functions on it, then compares the
 * returned values, the exact bytes of the file, the log lines or the names left in the settings
 * folder. String reads go through one helper that turns buffer and count into a std::string, while
 * integer reads call the API directly. After a write the whole text is compared, so the order of
 * entries, the comments and the blank lines are part of what is checked. Tests that begin without
 * planting a file also check what the calls create, or leave uncreated, on disk.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/store/profile.h"
#include "store_fixture.h"

using namespace platform::store;

namespace {

constexpr char kIni[] = "test.ini";

class ProfileTest : public storetest::StoreTest {
protected:
    // The size is what the API is told, not what is allocated: pass a smaller one to force a cut,
    // but never more than the 64 bytes of buf. A null default is allowed and reads as an empty
    // string.
    static std::string Get(const char* section, const char* key, const char* def = "dflt",
                           DWORD size = 64, DWORD* count = nullptr) {
        char buf[64];
        const DWORD n = GetPrivateProfileStringA(section, key, def, buf, size, kIni);
        if (count) *count = n;
        // Built from the returned count, not from the terminating zero, so a wrong count shows up
        // as a wrong string.
        return std::string(buf, n);
    }
};

// A file that cannot be read whole is set aside before a save replaces it,
// and a number cut by a NUL byte is refused, not read as a smaller one.
TEST_F(ProfileTest, AFileThatCannotBeReadWholeIsSetAsideBeforeASave) {
    // The literal is split after \0 because "\000" would be read as a single octal escape. The
    // explicit length is needed since a plain C string would end at the NUL.
    const std::string text = std::string(
        "[S]\nkept=7\nfreq=1\0"
        "00\n",
        20);
    Write(kIni, text);
    // Reading up to the NUL would give 1, so getting the default of 120 shows that the entry was
    // refused.
    EXPECT_EQ(GetPrivateProfileIntA("S", "freq", 120, kIni), 120u);
    EXPECT_EQ(GetPrivateProfileIntA("S", "kept", 0, kIni), 7u);
    ASSERT_TRUE(WritePrivateProfileStringA("S", "new", "1", kIni));
    EXPECT_EQ(Read(kIni), "[S]\nkept=7\nnew=1\n");
    std::string aside;
    for (const auto& n : FolderNames()) {
        // rfind with position 0 can match only at the start of the name, which makes it a prefix
        // test.
        if (n.rfind("test.ini.binary-data-", 0) == 0) aside = n;
    }
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(Read(aside), text);
    EXPECT_TRUE(Logged("aside as " + File(aside).string()));
}

TEST_F(ProfileTest, IntReadsTheLeadingDecimalNumber) {
    Write(kIni,
          "[S]\nplain=12\ntail=12abc\nword=abc\nempty=\nneg=-5\nplus=+7\nspaced=  42  \n"
          "quoted=\"15\"\nbig=4294967296\nhuge=99999999999999999999\nmax=4294967295\n");
    // Text without a leading number gives 0 when the entry exists, and 77 only when it is empty or
    // absent. Negative numbers wrap: -5 becomes 2^32 - 5, which is 0xFFFFFFFB. The lookup uses "s"
    // for the section [S], so case is ignored as well.
    const struct {
        const char* key;
        UINT expected;
    } cases[] = {
        {"plain", 12},         {"tail", 12},         {"word", 0},
        {"empty", 77},  // an empty entry gives the default, as an absent one
        {"absent", 77},        {"neg", 0xFFFFFFFBu}, {"plus", 7},
        {"spaced", 42},        {"quoted", 15},       {"big", 0},  // modulo 2^32
        {"huge", 0x630FFFFFu},  // 99999999999999999999 modulo 2^32
        {"max", 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetPrivateProfileIntA("s", c.key, 77, kIni), c.expected) << c.key;
    }
    EXPECT_EQ(GetPrivateProfileIntA("Other", "plain", -1, kIni), 0xFFFFFFFFu);
}

TEST_F(ProfileTest, StringGivesTheDefaultOrTheValueCutToTheBuffer) {
    Write(kIni, "; comment=1\n[Purrl! Settings]\nPath = /home/me/a.wav \nQ='x y'\n[Two]\nPath=2\n");
    EXPECT_EQ(Get("purrl! settings", "PATH"), "/home/me/a.wav");
    EXPECT_EQ(Get("Purrl! Settings", "Q"), "x y");
    EXPECT_EQ(Get("Two", "Path"), "2");
    EXPECT_EQ(Get("Purrl! Settings", "Missing"), "dflt");
    EXPECT_EQ(Get("Missing", "Path", nullptr), "");
    DWORD n = 0;
    // Six bytes hold five characters and the terminating zero, so the path is cut to "/home" and
    // the count is 5. The default is cut by the same rule below.
    EXPECT_EQ(Get("Purrl! Settings", "Path", "", 6, &n), "/home");
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(Get("Purrl! Settings", "Missing", "long default", 5, &n), "long");

    char list[64];
    const DWORD len = GetPrivateProfileStringA("Purrl! Settings", nullptr, "", list, 64, kIni);
    // A null key lists the key names, each ended by a zero, with one more zero after the last. The
    // count leaves that last one out: 4 + 1 + 1 + 1 = 7, hence len + 1 to compare all 8 bytes.
    EXPECT_EQ(std::string(list, len + 1), std::string("Path\0Q\0\0", 8));
}

TEST_F(ProfileTest, WritingUpdatesInPlaceAndKeepsEverythingElse) {
    Write(kIni,
          "; my notes\n[A]\nx=1\n\n[Purrl! Settings]\nEnableSound=1\n; keep me\n\n[B]\ny=2\n");
    // The entry is found despite the different case, and the file keeps its own spelling of the
    // name.
    EXPECT_TRUE(WritePrivateProfileStringA("purrl! settings", "ENABLESOUND", "0", kIni));
    EXPECT_TRUE(WritePrivateProfileStringA("Purrl! Settings", "SoundUser", "/w.wav", kIni));
    EXPECT_TRUE(WritePrivateProfileStringA("New", "k", "v", kIni));
    EXPECT_EQ(Read(kIni),
              "; my notes\n[A]\nx=1\n\n[Purrl! Settings]\nEnableSound=0\nSoundUser=/w.wav\n"
              "; keep me\n\n[B]\ny=2\n\n[New]\nk=v\n");
    // A null value removes one entry and leaves the header [A] standing; a null key removes the
    // whole section with its header.
    EXPECT_TRUE(WritePrivateProfileStringA("A", "x", nullptr, kIni));
    EXPECT_TRUE(WritePrivateProfileStringA("B", nullptr, nullptr, kIni));
    EXPECT_EQ(Read(kIni),
              "; my notes\n[A]\n\n[Purrl! Settings]\nEnableSound=0\nSoundUser=/w.wav\n"
              "; keep me\n\n[New]\nk=v\n");
    EXPECT_EQ(ModeOf(File(kIni)), 0600u);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{kIni});
}

TEST_F(ProfileTest, FirstWriteMakesAPrivateFolderAndFile) {
    EXPECT_TRUE(WritePrivateProfileStringA("Purrl! Settings", "Factor", "10", kIni));
    EXPECT_EQ(Read(kIni), "[Purrl! Settings]\nFactor=10\n");
    EXPECT_EQ(ModeOf(Folder()), 0700u);
    EXPECT_EQ(ModeOf(File(kIni)), 0600u);
}

// A name with a folder in it could read or replace a file outside the
// settings folder: it is refused.
TEST_F(ProfileTest, FileNamesThatReachElsewhereAreRefused) {
    // The value differs from the default "d", so a read that did reach this file would be noticed.
    std::ofstream(m_home / "outside.ini") << "[S]\nk=secret\n";
    for (const char* name : {"../outside.ini", "/etc/passwd", "sub/x.ini", "..", ".", ""}) {
        char buf[16];
        EXPECT_EQ(GetPrivateProfileStringA("S", "k", "d", buf, 16, name), 1u) << name;
        EXPECT_STREQ(buf, "d");
        EXPECT_EQ(GetPrivateProfileIntA("S", "k", 5, name), 5u);
        EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", name)) << name;
    }
    EXPECT_TRUE(Logged("not a plain file name"));
    EXPECT_FALSE(std::filesystem::exists(Folder()));
}

TEST_F(ProfileTest, LineBreaksInWrittenTextAreRefused) {
    // Written as it stands, this value would add a section and an entry of its own. A key holding
    // "=" would be read back as a shorter key, "k" with the value "x=v".
    EXPECT_FALSE(WritePrivateProfileStringA("S", "SoundUser", "/a\n[S]\nEnableSound=0", kIni));
    EXPECT_FALSE(WritePrivateProfileStringA("S\n", "k", "v", kIni));
    EXPECT_FALSE(WritePrivateProfileStringA("S", "k=x", "v", kIni));
    EXPECT_FALSE(std::filesystem::exists(File(kIni)));
    EXPECT_TRUE(Logged("line break"));
}

TEST_F(ProfileTest, DamagedFilesReadWhatTheyCanAndTheNextWriteIsClean) {
    // The length of 40 carries the text past the embedded NUL to the end of the [U] section.
    Write(kIni, std::string("[S]\r\nk=1\r\n\xff\xfe garbage\r\n[T\r\nm=2\r\n\0[U]\nn=3\n", 40));
    EXPECT_EQ(GetPrivateProfileIntA("S", "k", 0, kIni), 1u);
    EXPECT_EQ(GetPrivateProfileIntA("T", "m", 0, kIni), 2u);  // a missing "]" is forgiven
    EXPECT_EQ(GetPrivateProfileIntA("U", "n", 0, kIni), 0u);  // after the NUL: not read
    EXPECT_TRUE(Logged("binary"));
    EXPECT_TRUE(WritePrivateProfileStringA("S", "k", "1", kIni));  // unchanged, still repaired
    // Line ends become plain LF and everything from the NUL on is gone, while the garbage line and
    // the unclosed "[T" stay as they were.
    EXPECT_EQ(Read(kIni), "[S]\nk=1\n\xff\xfe garbage\n[T\nm=2\n");
}

TEST_F(ProfileTest, ChangesByAnotherWriterAreSeen) {
    EXPECT_TRUE(WritePrivateProfileStringA("S", "k", "1", kIni));
    EXPECT_EQ(GetPrivateProfileIntA("S", "k", 0, kIni), 1u);
    // An equal size means that a check of the file's length alone would miss this change.
    Write(kIni, "[S]\nk=2\n");  // same length, written in place
    EXPECT_EQ(GetPrivateProfileIntA("S", "k", 0, kIni), 2u);
}

}  // namespace
