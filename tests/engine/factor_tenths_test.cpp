// The size factor's stored tenths: exact round trips, and the conversions
// held to what a stored number can say.
#include <limits>

#include <gtest/gtest.h>

#include "engine/factor_tenths.h"

namespace {

TEST(FactorTenths, RoundTripsAndSaturates) {
    for (UINT n = 0; n <= 100000; ++n) {
        ASSERT_EQ(TenthsFromFactor(FactorFromTenths(n)), n) << n;
    }
    EXPECT_EQ(TenthsFromFactor(0.7f), 7u);
    EXPECT_EQ(FactorFromTenths(30), 3.0f);
    EXPECT_EQ(FactorFromTenths(7), 7 * 0.1f);
    const struct {
        float factor;
        UINT tenths;
    } cases[] = {
        {-1.0f, 0},
        {-0.0f, 0},
        {0.04f, 0},
        {0.05f, 1},
        {1e30f, 0xFFFFFFFFu},
        {std::numeric_limits<float>::infinity(), 0xFFFFFFFFu},
        {-std::numeric_limits<float>::infinity(), 0},
        {std::numeric_limits<float>::quiet_NaN(), 10},
        {FactorFromTenths(0xFFFFFFFFu), 0xFFFFFFFFu},
    };
    for (const auto& c : cases) EXPECT_EQ(TenthsFromFactor(c.factor), c.tenths) << c.factor;
}

}  // namespace
