// The two ways a dialog reads a number from an edit: the validating
// exchange at OK and GetDlgItemInt.
#include <gtest/gtest.h>

#include "dialog_fakes.h"
#include "platform/window/dialog/data_exchange.h"

using namespace platform::window;

// Feeds tables of edit texts to two number readers and a length check, and compares the verdicts
// and values row by row. The validating reader refuses "12abc", while the other takes its leading
// digits. Past 4294967295 the first one clamps and succeeds, where the second gives 0 and reports
// failure. The length check runs through a saving CDataExchange, where a refusal shows both in
// Failed() and as a recorded message box.
TEST(DataExchange, ValidatingReadOfUnsignedNumbers) {
    const struct {
        std::string text;
        bool ok;
        UINT value;
    } cases[] = {
        {"12", true, 12},
        {"  \t12 \t", true, 12},
        {"0", true, 0},
        {"000", true, 0},
        {"+7", true, 7},
        {"-1", true, 4294967295u},
        {"-5", true, 4294967291u},
        {"4294967295", true, 4294967295u},
        {"4294967296", true, 4294967295u},
        {"99999999999999999999999", true, 4294967295u},
        {"", false, 0},
        {"   ", false, 0},
        {"abc", false, 0},
        {"12abc", false, 0},
        {"1 2", false, 0},
        {"-0", false, 0},
        {"+", false, 0},
        {"\xc3\xa9", false, 0},
        {"12\n", false, 0},
        // Only the first 31 characters are read: what follows is not seen.
        {std::string(30, ' ') + "5xyz", true, 5},
    };
    for (const auto& c : cases) {
        // No row expects 12345, so a success that leaves v unwritten fails the comparison below.
        UINT v = 12345;
        EXPECT_EQ(ParseExchangeUInt(c.text, &v), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(DataExchange, GetDlgItemIntReadsLeadingDigits) {
    const struct {
        std::string text;
        UINT value;
        BOOL translated;
    } cases[] = {
        {"120", 120, TRUE},
        {"  5", 5, TRUE},
        {"12ab", 12, TRUE},
        {"", 0, FALSE},
        {"abc", 0, FALSE},
        {"-3", 0, FALSE},
        {"4294967295", 4294967295u, TRUE},
        {"4294967296", 0, FALSE},
        {"2147483648", 2147483648u, TRUE},
        {std::string(5000, '9'), 0, FALSE},
    };
    for (const auto& c : cases) {
        // Neither TRUE nor FALSE: a call that forgets to set the flag fails in every row.
        BOOL t = 7;
        EXPECT_EQ(ReadDlgItemUInt(c.text, &t), c.value) << c.text.substr(0, 20);
        EXPECT_EQ(t, c.translated) << c.text.substr(0, 20);
    }
}

TEST(DataExchange, TheLengthCheckCountsCharacters) {
    dialog_fakes::FakeMessageBoxes boxes;
    CDialog dlg(1);
    const struct {
        std::string text;
        bool ok;
    } cases[] = {
        {std::string(255, 'a'), true},
        {std::string(256, 'a'), false},
        // 255 letters of two bytes each.
        {[] {
             std::string s;
             for (int i = 0; i < 255; ++i) s += "\xc3\xa9";
             return s;
         }(),
         true},
    };
    for (const auto& c : cases) {
        CDataExchange dx(&dlg, TRUE);
        DDV_MaxChars(&dx, c.text, 255);
        EXPECT_EQ(!dx.Failed(), c.ok) << c.text.size();
    }
    // One box for three rows: the 256 letters are refused, while the 510 bytes of two-byte letters
    // count as 255 and pass silently.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Please enter no more than 255 characters.");
}
