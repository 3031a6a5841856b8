#include "engine/reciprocal.h"

#include <gtest/gtest.h>

namespace {

// Divisors around every power of two, and the ends of the range.
std::vector<uint32_t> Divisors(uint32_t first, uint32_t last)
{
    std::vector<uint32_t> divisors;
    for (uint32_t d = first; d <= 300 && d <= last; ++d) divisors.push_back(d);
    for (uint32_t power = 512; power <= 65536; power *= 2) {
        for (uint32_t d = power - 2; d <= power + 2; ++d) {
            if (d >= first && d <= last) divisors.push_back(d);
        }
    }
    for (uint32_t d : {1000u, 12345u, 24576u, 32767u, 43689u, 65534u, 65535u}) {
        if (d >= first && d <= last) divisors.push_back(d);
    }
    return divisors;
}

}  // namespace

TEST(Reciprocal16, ExactForEverySixteenBitNumerator)
{
    for (const uint32_t d : Divisors(2, 65535)) {
        const Reciprocal16 r(static_cast<uint16_t>(d));
        for (uint32_t n = 0; n <= 65535; ++n) {
            ASSERT_EQ(r.Divide(static_cast<uint16_t>(n)), n / d) << n << " / " << d;
        }
    }
}
