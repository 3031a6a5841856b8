/*
 * Compares the compile-time sine table with literal entries and then with std::sin, so an error in
 * the series or in the mirrored parts shows up separately.
 */
#include "engine/sine_table.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(SineTable, CheckValuesAndExactEntries)
{
    struct Case {
        int degrees;
        int16_t value;
    };
    // The unequal entries at 30 and 150 carry over to the copies: 210 is -16383, 330 is -16384 and
    // 390 is 16383.
    for (const Case c :
         {Case{0, 0},      Case{1, 571},     Case{2, 1143},     Case{10, 5690},    Case{30, 16383},   Case{45, 23170},
          Case{60, 28377}, Case{89, 32763},  Case{90, 32767},   Case{91, 32763},   Case{150, 16384},  Case{179, 571},
          Case{180, 0},    Case{181, -571},  Case{210, -16383}, Case{270, -32767}, Case{330, -16384}, Case{359, -571},
          Case{360, 0},    Case{389, 15886}, Case{390, 16383},  Case{449, 32763}}) {
        EXPECT_EQ(SineTable[c.degrees], c.value) << "entry " << c.degrees;
    }
}

TEST(SineTable, EveryEntryFollowsTheRule)
{
    for (int d = 0; d < 180; ++d) {
        // These three entries are set by hand and differ from plain truncation, so the literal
        // cases above cover them.
        if (d == 30 || d == 90 || d == 150) continue;
        const long double scaled = 32768.0L * std::sin(d * 3.141592653589793238462643383279502884L / 180.0L);
        EXPECT_EQ(SineTable[d], static_cast<int16_t>(std::trunc(scaled))) << "entry " << d;
    }
    for (int d = 0; d < 180; ++d) EXPECT_EQ(SineTable[180 + d], -SineTable[d]) << "entry " << 180 + d;
    for (int d = 0; d < 90; ++d) EXPECT_EQ(SineTable[360 + d], SineTable[d]) << "entry " << 360 + d;
}
