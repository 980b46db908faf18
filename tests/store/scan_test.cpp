/*
 * Feeds texts to ScanNumbers with a fixed format and compares the returned count and the stored
 * values with tables that follow sscanf and strtoul. Each row starts from zeroed targets, so an
 * expected 0 beyond the count means that the conversion left its target untouched.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/store/scan.h"

using namespace platform::store;

namespace {

TEST(ScanNumbers, CountsConversionsLikeFormattedInput) {
    const struct {
        const char* text;
        int count;
        std::int32_t a, b, c;
    } cases[] = {
        {"1,2,3", 3, 1, 2, 3},
        {"1, 2,\t3", 3, 1, 2, 3},  // blanks before a number are skipped
        {" -4,+5,6xyz", 3, -4, 5, 6},
        {"1 ,2,3", 1, 1, 0, 0},  // a blank before the comma stops the scan
        {"1,2", 2, 1, 2, 0},
        {"1,x,3", 1, 1, 0, 0},
        {"abc", 0, 0, 0, 0},
        {"", -1, 0, 0, 0},
        {"   ", -1, 0, 0, 0},
        {"1,-,3", 1, 1, 0, 0},
        {"99999999999,-99999999999,2147483648", 3, INT32_MAX, INT32_MIN, INT32_MAX},
        {"-2147483648,2147483647,0", 3, INT32_MIN, INT32_MAX, 0},
    };
    for (const auto& c : cases) {
        std::int32_t a = 0, b = 0, d = 0;
        // -1 means the text ended before the first number, 0 that its first character did not fit;
        // "1,2" ends later and so still counts 2.
        EXPECT_EQ(ScanNumbers(c.text, "%d,%d,%d", {&a, &b, &d}), c.count) << c.text;
        EXPECT_EQ(a, c.a) << c.text;
        EXPECT_EQ(b, c.b) << c.text;
        EXPECT_EQ(d, c.c) << c.text;
    }
}

TEST(ScanNumbers, UnsignedConversionsNegateAndSaturateLikeStrtoul) {
    const struct {
        const char* text;
        std::uint32_t expected;
    } cases[] = {
        {"4294967295", 0xFFFFFFFFu},
        {"4294967296", 0xFFFFFFFFu},
        {"-1", 0xFFFFFFFFu},
        {"-4294967295", 1u},
        {"-99999999999", 0xFFFFFFFFu},
        {"+300", 300u},
        {"000000000000000000000000012", 12u},
    };
    for (const auto& c : cases) {
        std::uint32_t v = 0;
        EXPECT_EQ(ScanNumbers(c.text, "%u", {&v}), 1) << c.text;
        // A minus negates modulo 2^32, so -4294967295 gives 1, but a magnitude too large for 32
        // bits stays at the maximum.
        EXPECT_EQ(v, c.expected) << c.text;
    }
    // A %d paired with an unsigned target is a programming error: it stops.
    std::uint32_t u = 5;
    EXPECT_EQ(ScanNumbers("7", "%d", {&u}), 0);
    EXPECT_EQ(u, 5u);
}

}  // namespace
