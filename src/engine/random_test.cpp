/*
 * Checks the generator against fixed output sequences, then the integer, real and sign draws built
 * on it, and last the seed taken from the clock. They all share RandomState, so each test seeds
 * before it draws and its expected values don't depend on test order.
 */
#include "engine/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "engine/morph.h"
#include "fixture/test_machine.h"

TEST(Random, Next32MatchesThePcg32CheckValues)
{
    SeedRandom(42);
    for (const uint32_t expected : {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu}) {
        EXPECT_EQ(RandomNext32(), expected);
    }
}

TEST(Random, IntegersScaleTheOutputByN)
{
    SeedRandom(123456);
    for (const uint16_t expected : {280, 256, 382, 135, 629, 226, 117, 264, 996, 755}) {
        EXPECT_EQ(Random(1000), expected);
    }
    SeedRandom(7);
    // With n = 1 the result must be 0 whatever the output, and with n = 65535 it must stay below n
    // even for outputs near 2^32.
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(Random(1), 0);
        EXPECT_LT(Random(65535), 65535);
    }
}

TEST(Random, RealIsTheOutputOver2To32)
{
    SeedRandom(42);
    EXPECT_DOUBLE_EQ(Random(), 0xa15c02b7u / 4294967296.0);
    SeedRandom(99);
    for (int i = 0; i < 1000; ++i) {
        const double r = Random();
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, 1.0);
    }
}

TEST(Random, RandomSignIsTheTopBitOfOneDraw)
{
    // After seed(42) the outputs' top bits are 1, 0, 1, 1, 1, 1.
    SeedRandom(42);
    for (const int expected : {-1, 1, -1, -1, -1, -1}) EXPECT_EQ(RandomSign(), expected);
}

TEST(Random, ClockSeedIsHundredthsSinceMidnight)
{
    struct Case {
        uint32_t startCentis;
        uint64_t elapsedMicros;
        uint32_t seed;
    };
    // Only whole hundredths count: 123456 us is 12.3456 of them, so start 100 gives 112. One
    // hundredth after 8639999, the last of the day, the clock is back at midnight and the seed is
    // 0.
    for (const Case c : {Case{0, 0, 0}, Case{((12 * 60 + 34) * 60 + 56) * 100 + 78, 0, 4529678},
                         Case{8639999, 0, 8639999}, Case{8639999, 10000, 0}, Case{100, 123456, 112}}) {
        SCOPED_TRACE(testing::Message() << "start " << c.startCentis << " +" << c.elapsedMicros << " us");
        TestMachine pc;
        EXPECT_EQ(RandomState, 0u);  // reset: not yet seeded
        pc.Host().SetStartTime(c.startCentis);
        pc.Host().AdvanceMicros(c.elapsedMicros);
        SeedRandomFromClock();
        const uint64_t fromClock = RandomState;
        SeedRandom(c.seed);
        EXPECT_EQ(fromClock, RandomState);
    }
}
