#include "engine/reciprocal.h"

#include <gtest/gtest.h>

// Both the quotient and m * n >> (15 + l) only grow with n, so agreeing at each multiple of
// d and just below it means agreeing on every n between: this covers every n and d.
TEST(Reciprocal16, ExactForEveryNumeratorUpTo32768AndEveryDivisor)
{
    for (uint32_t d = 2; d <= 65535; ++d) {
        const Reciprocal16 r(static_cast<uint16_t>(d));
        ASSERT_LE(r.Shift(), 15u) << d;
        const auto check = [&](uint32_t n) { ASSERT_EQ(r.Divide(static_cast<uint16_t>(n)), n / d) << n << " / " << d; };
        check(0);
        check(32768);
        for (uint32_t multiple = d; multiple <= 32768; multiple += d) {
            check(multiple - 1);
            check(multiple);
        }
        if (HasFatalFailure()) return;
    }
}

TEST(Reciprocal16, ExactForEveryNumeratorOfTheShowsDivisors)
{
    for (uint32_t d = 2; d <= 1000; ++d) {
        const Reciprocal16 r(static_cast<uint16_t>(d));
        for (uint32_t n = 0; n <= 32768; ++n) {
            ASSERT_EQ(r.Divide(static_cast<uint16_t>(n)), n / d) << n << " / " << d;
        }
    }
}
