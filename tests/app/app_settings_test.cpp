/*
 * Checks how CPurrlApp loads and saves its settings in two stores, the registry form in user.reg
 * and the initialisation file purrl.ini. An object's m_nPlatform picks the store, so each test
 * sets it before LoadSettings or SaveSettings. Tests either write a store's text and inspect the
 * members loaded from it, or save one object, load another and compare the two. The stores differ
 * in defaults, limits and number formats, so many expectations hold for one of them only.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "settings_fixture.h"

using namespace settingstest;

namespace {

class AppSettingsTest : public SettingsTest {};

// Every member the settings touch, to compare two application objects.
void ExpectSameSettings(const CPurrlApp& a, const CPurrlApp& b) {
    // Non-fatal checks, so one run reports each member that differs. A new setting must be added
    // here, or the round-trip tests won't notice its loss. m_nPlatform is left out, which lets an
    // object set to a store be compared with a freshly constructed one.
    EXPECT_EQ(a.m_bEnableSound, b.m_bEnableSound);
    EXPECT_EQ(a.m_nSoundClean, b.m_nSoundClean);
    EXPECT_EQ(a.m_nSoundShit, b.m_nSoundShit);
    EXPECT_EQ(a.m_nSoundSleepLong, b.m_nSoundSleepLong);
    EXPECT_EQ(a.m_nSoundWakeup, b.m_nSoundWakeup);
    EXPECT_EQ(a.m_nSoundYawn, b.m_nSoundYawn);
    EXPECT_EQ(a.m_bTestSound, b.m_bTestSound);
    EXPECT_EQ(a.m_bBackgroundImage, b.m_bBackgroundImage);
    EXPECT_EQ(a.m_bOutlineCat, b.m_bOutlineCat);
    EXPECT_EQ(a.m_bKeepOnTop, b.m_bKeepOnTop);
    EXPECT_EQ(a.m_bChangeBackground, b.m_bChangeBackground);
    EXPECT_EQ(a.m_colorMap, b.m_colorMap);
    EXPECT_EQ(a.m_strSoundUser, b.m_strSoundUser);
    EXPECT_EQ(a.m_strBackgroundPicturePath, b.m_strBackgroundPicturePath);
    const WINDOWPLACEMENT &p = a.m_wpWindow, &q = b.m_wpWindow;
    EXPECT_EQ(p.length, q.length);
    EXPECT_EQ(p.flags, q.flags);
    EXPECT_EQ(p.showCmd, q.showCmd);
    EXPECT_EQ(p.ptMinPosition, q.ptMinPosition);
    EXPECT_EQ(p.ptMaxPosition, q.ptMaxPosition);
    EXPECT_EQ(p.rcNormalPosition, q.rcNormalPosition);
}

// With nothing stored, loading from the registry leaves the constructed values alone and creates
// no file; the first save does that.
TEST_F(AppSettingsTest, FirstRunOnTheRegistryKeepsStartValuesAndCreatesTheKeyAtExit) {
    CPurrlApp app;
    app.m_nPlatform = kRegistry;
    app.LoadSettings();
    ExpectSameSettings(app, CPurrlApp());
    EXPECT_FALSE(std::filesystem::exists(File("user.reg")));

    app.SaveSettings();
    // The cat is destroyed at once, and its end is what writes TravelDistance to Factor. It comes
    // after the application's save, so its entries follow the others in the expected text.
    MakeCat(kRegistry).reset();  // the cat stores its six at its end
    // The whole text is compared, so the order of entries counts too. A colour's lowest byte is
    // red: Color_20 as 00ffff00 is red 0, green 255, blue 255, the same colour purrl.ini writes as
    // "0, 255, 255".
    EXPECT_EQ(RegText(), kRegHead +
                             "\"EnableSound\"=dword:00000001\n"
                             "\"SoundClean\"=dword:00000000\n"
                             "\"SoundShit\"=dword:00000000\n"
                             "\"SoundSleepLong\"=dword:00000000\n"
                             "\"SoundWakeup\"=dword:00000001\n"
                             "\"SoundYawn\"=dword:00000002\n"
                             "\"TestSound\"=dword:00000001\n"
                             "\"BackgroundImage\"=dword:00000001\n"
                             "\"OutlineCat\"=dword:00000000\n"
                             "\"KeepOnTop\"=dword:00000000\n"
                             "\"ChangeBackground\"=dword:00000000\n"
                             "\"Color_00\"=dword:00c0c0c0\n"
                             "\"Color_01\"=dword:00ffffff\n"
                             "\"Color_10\"=dword:00808080\n"
                             "\"Color_11\"=dword:00808080\n"
                             "\"Color_20\"=dword:00ffff00\n"
                             "\"Color_21\"=dword:00ffff00\n"
                             "\"Color_30\"=dword:00008080\n"
                             "\"Color_31\"=dword:00008080\n"
                             "\"Color_40\"=dword:00000080\n"
                             "\"Color_41\"=dword:00000080\n"
                             "\"Version\"=dword:000000cb\n"
                             "\"SoundUser\"=\"\"\n"
                             "\"BackgroundPicturePath\"=\"./backgr.pur\"\n"
                             "\"WindowPos\"=\"9999,0,0,0,0,0,0,0,0,0\"\n"
                             "\"TravelDistance\"=dword:0000000c\n"
                             "\"UpdateFrequency\"=dword:00000078\n"
                             "\"ExtraDelay\"=dword:0000000a\n"
                             "\"Tracking\"=dword:00000000\n"
                             "\"Color\"=dword:00800000\n"
                             "\"Factor\"=dword:0000000a\n\n");
    // One save touches one store: no purrl.ini and no leftover working file may appear beside it,
    // and the file is readable and writable by its owner alone.
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"user.reg"});
    EXPECT_EQ(ModeOf(File("user.reg")), 0600u);
}

// Unlike the registry, this store has defaults of its own for absent entries, and they replace
// what the members held: SoundSleepLong becomes 1 and SoundYawn 1, where the registry run keeps 0
// and 2.
TEST_F(AppSettingsTest, FirstRunOnTheFileTakesTheFileDefaultsAndWritesEveryEntry) {
    CPurrlApp app;
    app.m_nPlatform = kFile;
    app.m_bBackgroundImage = FALSE;  // as start-up sets it on a 16-colour screen
    app.LoadSettings();
    EXPECT_EQ(app.m_nSoundClean, 0);
    EXPECT_EQ(app.m_nSoundShit, 0);
    EXPECT_EQ(app.m_nSoundSleepLong, 1);
    EXPECT_EQ(app.m_nSoundWakeup, 1);
    EXPECT_EQ(app.m_nSoundYawn, 1);
    EXPECT_EQ(app.m_bBackgroundImage, TRUE);
    EXPECT_EQ(app.m_strBackgroundPicturePath, "");
    EXPECT_EQ(app.m_wpWindow.flags, kPlacementUnknown);
    EXPECT_EQ(app.m_colorMap, CPurrlApp().m_colorMap);

    app.SaveSettings();
    MakeCat(kFile).reset();
    // Each Color_n line holds six numbers, the "from" colour and then the "to" colour, where the
    // registry uses two values. WindowPos begins with the placement's flags, so 9999 is the
    // unknown mark checked above.
    EXPECT_EQ(IniText(), kIniHead +
                             "EnableSound=1\nSoundClean=0\nSoundShit=0\nSoundSleepLong=1\n"
                             "SoundWakeup=1\nSoundYawn=1\nSoundTest=1\nBackgroundImage=1\n"
                             "OutlineCat=0\nKeepOnTop=0\nChangeBackground=0\n"
                             "SoundUser=\nBackgroundPicturePath=\n"
                             "WindowPos=9999,0,0,0,0,0,0,0,0,0\n"
                             "Color_0=192, 192, 192, 255, 255, 255\n"
                             "Color_1=128, 128, 128, 128, 128, 128\n"
                             "Color_2=0, 255, 255, 0, 255, 255\n"
                             "Color_3=128, 128, 0, 128, 128, 0\n"
                             "Color_4=128, 0, 0, 128, 0, 0\n"
                             "TravelDistance=12\nUpdateFrequency=120\nExtraDelay=10\n"
                             "Tracking=0\nColor=255,255,255\nFactor=10\n");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"purrl.ini"});
}

TEST_F(AppSettingsTest, EverySettingSurvivesARoundTripOnBothStores) {
    // The plain values 1 and 0 must also load back what they saved, not just the two named
    // constants.
    for (const int platform : {kRegistry, kFile, 1, 0}) {
        SCOPED_TRACE(platform);
        CPurrlApp saved;
        saved.m_nPlatform = platform;
        saved.m_bEnableSound = FALSE;
        saved.m_nSoundClean = 4;
        saved.m_nSoundShit = 3;
        saved.m_nSoundSleepLong = 2;
        saved.m_nSoundWakeup = 0;
        saved.m_nSoundYawn = -1;  // out of range, yet kept as it was
        saved.m_bTestSound = FALSE;
        saved.m_bBackgroundImage = FALSE;
        saved.m_bOutlineCat = TRUE;
        saved.m_bKeepOnTop = TRUE;
        saved.m_bChangeBackground = TRUE;
        // Two entries are changed and the others keep their start values, so a mix-up of indexes
        // or of "from" and "to" shows in the comparison.
        saved.m_colorMap[0] = {RGB(1, 2, 3), RGB(4, 5, 6)};
        saved.m_colorMap[4] = {RGB(255, 0, 254), RGB(0, 0, 0)};
        // The quotes, the backslash, the space and the non-ASCII letter all have to come back
        // unchanged from both text formats.
        saved.m_strSoundUser = "/home/zoë/Sounds/\"miaow\" \\ 1.wav";
        saved.m_strBackgroundPicturePath = "/home/zoë/Pictures/garden.pur";
        // The text carries ten numbers: flags, showCmd, two points and the rectangle. The length,
        // 44 here, is not among them and must be supplied by the load. Negative and near-limit
        // coordinates check that no digit or sign is lost.
        saved.m_wpWindow = {44, 2, 3, {-1, -2}, {-32000, 7}, {-10, 20, 2147483647, -2147483647}};
        saved.SaveSettings();

        CPurrlApp loaded;
        loaded.m_nPlatform = platform;
        loaded.LoadSettings();
        ExpectSameSettings(loaded, saved);
    }
    EXPECT_NE(IniText().find("WindowPos=2,3,-1,-2,-32000,7,-10,20,2147483647,-2147483647\n"),
              std::string::npos);
    // A negative number is stored as its 32-bit two's complement pattern, so -1 becomes ffffffff
    // and reads back as -1.
    EXPECT_NE(RegText().find("\"SoundYawn\"=dword:ffffffff\n"), std::string::npos);
}

TEST_F(AppSettingsTest, RegistryValuesThatDoNotFitKeepTheMembersOrGetTheirFallbacks) {
    const std::string path254(254, 'p');  // 255 bytes with its zero: fits
    const std::string path255(255, 'q');  // 256 bytes: does not
    WriteReg("\"SoundUser\"=\"" + path255 + "\"\n" +
             "\"BackgroundPicturePath\"=\"\"\n"
             "\"EnableSound\"=\"abcd\"\n"  // numbers take any type's first four bytes
             "\"SoundClean\"=\"x\"\n"      // two bytes hold no number: kept
             "\"SoundShit\"=hex:03,00,00,00,ff\n"
             "\"Color_21\"=dword:00123456\n"
             "\"WindowPos\"=\"2,1,0,0,0,0,10,10,200,200\"\n"
             "\"Version\"=dword:00000001\n");
    CPurrlApp app;
    app.m_nPlatform = kRegistry;
    // Differs from the start value 0, so that a kept member can be told from a reset one.
    app.m_nSoundClean = 3;
    app.LoadSettings();
    // A string over the limit is emptied, not shortened, unlike in purrl.ini, where a long path is
    // cut.
    EXPECT_EQ(app.m_strSoundUser, "");
    // Reset, and the save at exit stores the reset: said in the log.
    EXPECT_TRUE(Logged("the stored \"SoundUser\" is 256 bytes long, more than 255"));
    EXPECT_EQ(app.m_strBackgroundPicturePath, "./backgr.pur");
    // The bytes of "abcd" are 61, 62, 63, 64 in hexadecimal and the lowest comes first, giving
    // 0x64636261. In the same way the five bytes of SoundShit give 3, from the first four.
    EXPECT_EQ(app.m_bEnableSound, 0x64636261);
    EXPECT_EQ(app.m_nSoundClean, 3);
    EXPECT_EQ(app.m_nSoundShit, 3);
    // The two halves of a colour entry are read separately: Color_21 sets "to", while the absent
    // Color_20 leaves "from" at its start value.
    EXPECT_EQ(app.m_colorMap[2].to, 0x00123456u);
    EXPECT_EQ(app.m_colorMap[2].from, 0x00FFFF00u);
    EXPECT_EQ(app.m_wpWindow.flags, 2u);
    EXPECT_EQ(app.m_wpWindow.showCmd, 1u);
    EXPECT_EQ(app.m_wpWindow.rcNormalPosition, (RECT{10, 10, 200, 200}));
    EXPECT_EQ(app.m_wpWindow.length, 44u);

    // The other side of the limit: 254 characters and the closing zero make 255 bytes, which still
    // fit.
    WriteReg("\"SoundUser\"=\"" + path254 + "\"\n");
    app.LoadSettings();
    EXPECT_EQ(app.m_strSoundUser, path254);
}

TEST_F(AppSettingsTest, UnreadablePlacementsAreMarkedUnknownOnBothStores) {
    // A placement is taken whole or not at all. The cases are no text, no number, nine numbers
    // instead of ten, the wrong separator, and a stray character before an otherwise good list.
    for (const char* text : {"", "garbage", "2,1,0,0,0,0,10,10,200", "2;1;0;0;0;0;10;10;200;200",
                             "x2,1,0,0,0,0,10,10,200,200"}) {
        SCOPED_TRACE(text);
        WriteReg(std::string("\"WindowPos\"=\"") + text + "\"\n");
        WriteIni(std::string("WindowPos=") + text + "\n");
        for (const int platform : {kRegistry, kFile}) {
            CPurrlApp app;
            app.m_nPlatform = platform;
            // Starts from a known flag, so the test passes only if the load itself writes the
            // unknown mark.
            app.m_wpWindow.flags = 2;
            app.LoadSettings();
            EXPECT_EQ(app.m_wpWindow.flags, kPlacementUnknown) << platform;
        }
    }
}

TEST_F(AppSettingsTest, FileEntriesAreParsedAsTheirFormatsSay) {
    // One slash and 299 letters make 300 characters, more than this store returns for a string.
    const std::string longPath = "/" + std::string(299, 'l');
    WriteIni(
        "Color_0=1,2,3,4,5,6\n"
        "Color_1=7, 8, 9\n"  // three numbers: entry unchanged
        "Color_2=300,0,0,1,2,3\n"
        "Color_3=-1, 256, 511, 0,0,0 trailing\n"
        "SoundUser=" +
        longPath +
        "\n"
        "BackgroundPicturePath=\n"
        "EnableSound=0\nSoundTest=0\nTestSound=1\nSoundYawn=3abc\n"
        "WindowPos=2, 1, 0, 0, 0, 0, 10, 10, 200, 200\n");
    CPurrlApp app;
    app.m_nPlatform = kFile;
    app.LoadSettings();
    EXPECT_EQ(app.m_colorMap[0], (gdi::COLORMAP{RGB(1, 2, 3), RGB(4, 5, 6)}));
    EXPECT_EQ(app.m_colorMap[1], CPurrlApp().m_colorMap[1]);
    // Colour parts keep their low eight bits: 300 - 256 = 44. In Color_3, -1 becomes 255, 256
    // becomes 0 and 511 becomes 255, and the text after the sixth number is ignored.
    EXPECT_EQ(app.m_colorMap[2], (gdi::COLORMAP{RGB(44, 0, 0), RGB(1, 2, 3)}));
    EXPECT_EQ(app.m_colorMap[3], (gdi::COLORMAP{RGB(255, 0, 255), RGB(0, 0, 0)}));
    // A long string is cut to its first 259 characters here, not reset.
    EXPECT_EQ(app.m_strSoundUser, longPath.substr(0, 259));
    EXPECT_EQ(app.m_strBackgroundPicturePath, "");  // no fallback on this store
    EXPECT_EQ(app.m_bEnableSound, 0);
    EXPECT_EQ(app.m_bTestSound, 0);  // the file's name for it is SoundTest
    // The leading digits are the number and the rest is dropped, so "3abc" reads as 3.
    EXPECT_EQ(app.m_nSoundYawn, 3);
    EXPECT_EQ(app.m_wpWindow.flags, 2u);
    EXPECT_EQ(app.m_wpWindow.rcNormalPosition, (RECT{10, 10, 200, 200}));
}

// A file name with a line break cannot be an entry of the file: it is not
// written, and every other setting still is.
TEST_F(AppSettingsTest, AWaveFileNameWithALineBreakCannotRewriteOtherEntries) {
    CPurrlApp app;
    app.m_nPlatform = kFile;
    // Written as it stands, this name would add a line that turns sound off and then a section
    // header.
    app.m_strSoundUser = "/tmp/a\nEnableSound=0\n[Purrl! Settings]";
    app.SaveSettings();
    CPurrlApp loaded;
    loaded.m_nPlatform = kFile;
    loaded.LoadSettings();
    EXPECT_EQ(loaded.m_bEnableSound, TRUE);
    EXPECT_EQ(loaded.m_strSoundUser, "");
    // The colour lines come after SoundUser in this file, so they also show that the save went on
    // past the entry it left out.
    EXPECT_EQ(loaded.m_colorMap, app.m_colorMap);

    // The registry form carries it exactly.
    app.m_nPlatform = kRegistry;
    // The same object now goes to the other store. The loaded one still has an empty name from the
    // first half, so a match can only come from the registry form.
    app.SaveSettings();
    loaded.m_nPlatform = kRegistry;
    loaded.LoadSettings();
    EXPECT_EQ(loaded.m_strSoundUser, app.m_strSoundUser);
}

TEST_F(AppSettingsTest, ADamagedStoreLoadsWhatItCanAndTheNextSaveIsValid) {
    // The length is given because a plain literal would end at the first zero byte: 20 characters
    // up to the line break, 2 zeros and 6 letters make 28. The letter after \x02 must not be a
    // hexadecimal digit, or it would join the escape.
    Write("user.reg", kRegHead + "\"SoundWakeup\"=dword:00000003\n\x01\x02garbage\n" +
                          std::string("\"KeepOnTop\"=dword:1\n\0\0binary", 28));
    CPurrlApp app;
    app.m_nPlatform = kRegistry;
    app.LoadSettings();
    EXPECT_EQ(app.m_nSoundWakeup, 3);
    // A dword with fewer than eight digits is still read: "dword:1" gives 1.
    EXPECT_EQ(app.m_bKeepOnTop, TRUE);
    app.SaveSettings();
    const std::string text = RegText();
    // Finding the head at position 0 means the saved file still begins with it.
    EXPECT_EQ(text.rfind(kRegHead, 0), 0u);
    EXPECT_NE(text.find("\"SoundWakeup\"=dword:00000003\n"), std::string::npos);
    // The unreadable line is the user's: kept as it was, and still unread.
    EXPECT_NE(text.find("\n\x01\x02garbage\n"), std::string::npos);
    // The zero bytes don't survive the save, while the readable entries and the damaged text line
    // do.
    EXPECT_EQ(text.find('\0'), std::string::npos);
    CPurrlApp again;
    again.m_nPlatform = kRegistry;
    again.LoadSettings();
    ExpectSameSettings(again, app);
}

// A typo in a hand-edited file: the value cannot be read, the member keeps
// its value, and the line is named once in the log and stays in the file
// through the save, for the user to mend.
TEST_F(AppSettingsTest, AMistypedLineIsLoggedWithItsPlaceAndKeptThroughTheSave) {
    const struct {
        int platform;
        const char* file;
        std::string text;
        std::string line;  // the unreadable line, the third of its file's lines
        const char* fate;
    } cases[] = {
        {kRegistry, "user.reg",
         kRegHead + "\"SoundWakeup\"=dword:00000003\n\"SoundYawn\"=dwrod:00000001\n",
         "\"SoundYawn\"=dwrod:00000001", "kept unchanged at the next save"},
        {kFile, "purrl.ini", kIniHead + "SoundWakeup=3\nSoundYawn 1\n", "SoundYawn 1",
         "kept unchanged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The collected lines are emptied for each case, so the count below covers this store
        // alone.
        storetest::LogLines().clear();
        purrl::log::ResetForTesting();
        Write(c.file, c.text);
        // The bad line is the second after the head, which takes three lines in user.reg and one
        // in purrl.ini: 3 + 2 = 5 and 1 + 2 = 3.
        const std::size_t lineNumber = c.platform == kRegistry ? 5 : 3;
        CPurrlApp app;
        app.m_nPlatform = c.platform;
        app.LoadSettings();
        app.LoadSettings();  // read again: not said twice
        EXPECT_EQ(app.m_nSoundWakeup, 3);
        // The mistyped entry counts as absent: the registry keeps the constructed 2, and the file
        // store gives its default 1.
        EXPECT_EQ(app.m_nSoundYawn, c.platform == kRegistry ? 2 : 1);  // the absent value
        const std::string expected = "could not read line " + std::to_string(lineNumber) + " of " +
                                     File(c.file).string() + ": ";
        // Counts messages that begin with the exact line number and path and also tell what
        // happens to the line. Exactly one is wanted, so both silence and a repeat after the
        // second load fail.
        const auto said = std::count_if(
            storetest::LogLines().begin(), storetest::LogLines().end(), [&](const std::string& l) {
                return l.rfind(expected, 0) == 0 && l.find(c.fate) != std::string::npos;
            });
        EXPECT_EQ(said, 1) << "log: " << ::testing::PrintToString(storetest::LogLines());
        app.SaveSettings();
        const std::string text = Read(c.file);
        // The line breaks on both sides require the line to stand whole and alone, not as part of
        // another.
        EXPECT_NE(text.find("\n" + c.line + "\n"), std::string::npos) << text;
        CPurrlApp again;
        again.m_nPlatform = c.platform;
        // The save leaves the bad line beside the proper entries, and a fresh load must still give
        // the values that were saved.
        again.LoadSettings();
        ExpectSameSettings(again, app);
    }
}

}  // namespace
