/*
 * Checks the six parameters a cat keeps in the settings store: travel distance, update frequency,
 * extra delay, tracking, colour and size factor. MakeCat yields a cat that has already loaded
 * them, and destroying it stores them, so the cases work by ending one cat and then reading the
 * store's text or making the next. That order matters: a cat still alive has not stored its
 * values, and will write over the store when it goes. The factor is a float in memory and a whole
 * number of tenths in the store.
 */
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "settings_fixture.h"

using namespace settingstest;

namespace {

class CatSettingsTest : public SettingsTest {};

TEST_F(CatSettingsTest, FirstRunKeepsStartValuesOnTheRegistryAndTakesFileDefaults) {
    auto cat = MakeCat(kRegistry);
    EXPECT_EQ(cat->m_nTravelDistance, 12u);
    EXPECT_EQ(cat->m_nUpdateFrequency, 120u);
    EXPECT_EQ(cat->m_nExtraDelay, 10u);
    EXPECT_EQ(cat->m_bTracking, FALSE);
    EXPECT_EQ(cat->m_crColor, 0x00800000u);
    EXPECT_EQ(cat->m_fFactor, 1.0f);

    auto fileCat = MakeCat(kFile);
    EXPECT_EQ(fileCat->m_crColor, RGB(255, 255, 255));  // white on this store
    EXPECT_EQ(fileCat->m_fFactor, 10 * 0.1f);
    EXPECT_EQ(fileCat->m_nUpdateFrequency, 120u);
}

// The cat reads its parameters as it is made and stores them as it ends.
TEST_F(CatSettingsTest, ParametersRoundTripThroughTheCatsLifetime) {
    for (const int platform : {kRegistry, kFile}) {
        SCOPED_TRACE(platform);
        auto cat = MakeCat(platform);
        cat->m_nTravelDistance = 0xFFFFFFFFu;  // absurd values are kept exactly
        cat->m_nUpdateFrequency = 0;
        cat->m_nExtraDelay = 3;
        cat->m_bTracking = TRUE;
        cat->m_crColor = RGB(10, 20, 30);
        cat->m_fFactor = 0.7f;
        // The cat must end before the text is read and before the next one is made. Assigning the
        // new cat directly would create it, and load its values, before the old one had stored
        // anything.
        cat.reset();
        if (platform == kFile) {
            EXPECT_NE(IniText().find("Color=10,20,30\n"), std::string::npos);
            EXPECT_NE(IniText().find("Factor=7\n"), std::string::npos);
            EXPECT_NE(IniText().find("TravelDistance=4294967295\n"), std::string::npos);
        } else {
            // The dword holds blue, green, red from the top byte down: 30, 20, 10 are 1e, 14, 0a.
            EXPECT_NE(RegText().find("\"Color\"=dword:001e140a\n"), std::string::npos);
            EXPECT_NE(RegText().find("\"Factor\"=dword:00000007\n"), std::string::npos);
        }
        cat = MakeCat(platform);
        EXPECT_EQ(cat->m_nTravelDistance, 0xFFFFFFFFu);
        EXPECT_EQ(cat->m_nUpdateFrequency, 0u);
        EXPECT_EQ(cat->m_nExtraDelay, 3u);
        EXPECT_EQ(cat->m_bTracking, TRUE);
        EXPECT_EQ(cat->m_crColor, RGB(10, 20, 30));
        // The expectation repeats the multiplication, since 7 * 0.1f may differ from 0.7f in its
        // last bit.
        EXPECT_EQ(cat->m_fFactor, 7 * 0.1f);
    }
}

TEST_F(CatSettingsTest, ColourAndSizeAreTakenOnlyAsNumbersFromTheRegistry) {
    WriteReg("\"Color\"=\"abcd\"\n\"Factor\"=hex:1e,00,00,00\n\"TravelDistance\"=\"abcd\"\n");
    auto cat = MakeCat(kRegistry);
    // Factor holds the four bytes of 30 here, but as hex and not as a dword, so it is refused like
    // the string colour; the dword 1e further down gives 30 tenths, or 3.0.
    EXPECT_EQ(cat->m_crColor, 0x00800000u);  // a string there: navy stays
    EXPECT_EQ(cat->m_fFactor, 1.0f);
    EXPECT_EQ(cat->m_nTravelDistance, 0x64636261u);  // the others take any type's bytes
    cat.reset();

    WriteReg("\"Factor\"=dword:0000001e\n\"Color\"=dword:00010203\n");
    cat = MakeCat(kRegistry);
    EXPECT_EQ(cat->m_fFactor, 3.0f);
    EXPECT_EQ(cat->m_crColor, 0x00010203u);
}

// Stored sizes from nothing to absurd load without trouble and store back as
// they were read.
TEST_F(CatSettingsTest, AbsurdStoredFactorsLoadAndStoreBack) {
    const struct {
        const char* reg;
        const char* ini;
    } cases[] = {
        {"00000000", "0"},
        {"ffffffff", "4294967295"},
        {"7fffffff", "-1"},  // the file's -1 wraps to 0xFFFFFFFF tenths
        {"00000fff", "99999999999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        WriteReg(std::string("\"Factor\"=dword:") + c.reg + "\n");
        WriteIni(std::string("Factor=") + c.ini + "\n");
        for (const int platform : {kRegistry, kFile}) {
            auto cat = MakeCat(platform);
            EXPECT_TRUE(std::isfinite(cat->m_fFactor));
            EXPECT_GE(cat->m_fFactor, 0.0f);
        }
        // The loop's cats have already stored their factors by now, so this one reads a value that
        // has been through a save. Comparing floats after another save shows that the value no
        // longer drifts.
        auto cat = MakeCat(kRegistry);
        const float factor = cat->m_fFactor;
        cat.reset();
        EXPECT_EQ(MakeCat(kRegistry)->m_fFactor, factor);
    }
    auto cat = MakeCat(kFile);
    cat->m_fFactor = 4095 * 0.1f;
    cat.reset();
    EXPECT_NE(IniText().find("Factor=4095\n"), std::string::npos);
}

TEST_F(CatSettingsTest, ImpossibleFactorsStoreAsSaturatedTenths) {
    // Not a number falls back to 10 tenths, the normal size; a negative factor stops at 0, and one
    // too large stops at 4294967295, the largest 32-bit number.
    const struct {
        float factor;
        const char* stored;
    } cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), "Factor=10\n"},
        {-2.5f, "Factor=0\n"},
        {1e20f, "Factor=4294967295\n"},
        {std::numeric_limits<float>::infinity(), "Factor=4294967295\n"},
    };
    for (const auto& c : cases) {
        auto cat = MakeCat(kFile);
        cat->m_fFactor = c.factor;
        cat.reset();
        EXPECT_NE(IniText().find(c.stored), std::string::npos) << c.factor;
    }
}

TEST_F(CatSettingsTest, AFileColourOfFewerThanThreeNumbersKeepsTheStartColour) {
    const struct {
        const char* text;
        COLORREF expected;
    } cases[] = {
        {"1,2", 0x00800000},
        {"red", 0x00800000},
        {"", 0x00800000},
        {"300,2,3", RGB(44, 2, 3)},
        {"-1,0,0", RGB(255, 0, 0)},
        {"1,2,3,4 and more text beyond nineteen characters", RGB(1, 2, 3)},
    };
    for (const auto& c : cases) {
        WriteIni(std::string("Color=") + c.text + "\n");
        // The temporary cat lives until the end of this statement, so its own save is over before
        // the next text is written.
        EXPECT_EQ(MakeCat(kFile)->m_crColor, c.expected) << c.text;
    }
}

}  // namespace
