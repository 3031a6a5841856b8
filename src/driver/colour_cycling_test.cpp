/*
 * Checks the ramp for fixed levels, the movement of the channels over many frames, and whether a
 * whole show frame writes the ramp at all. The colours are read back from the simulated DAC, so
 * the tests judge what was stored there; the port trace adds the order and number of writes.
 */
#include "driver/colour_cycling.h"

#include <gtest/gtest.h>

#include <array>

#include "config/settings.h"
#include "driver/show.h"
#include "driver/show_state.h"
#include "driver/show_test_support.h"
#include "engine/random.h"
#include "fixture/test_machine.h"
#include "library/library_state.h"
#include "screen/display.h"

namespace {

// Gathers one component of entries 56 to 62: channel 0 is red, 1 is green, and other values give
// blue.
std::array<uint8_t, 7> Ramp(pc::Machine& m, int channel)
{
    std::array<uint8_t, 7> ramp{};
    for (int k = 0; k < 7; ++k) {
        const host::Rgb6 e = m.DacUnit().Entry(static_cast<uint8_t>(56 + k));
        ramp[k] = channel == 0 ? e.red : channel == 1 ? e.green : e.blue;
    }
    return ramp;
}

}  // namespace

TEST(ApplyColourRamp, ScalesTheLevelsOrWritesTheGreyRampWhileAnExplosionIsHeld)
{
    using Ramp7 = std::array<uint8_t, 7>;
    struct Case {
        const char* name;
        uint8_t r, g, b;
        bool explosionHeld;
        Ramp7 red, green;
    };
    const Ramp7 grey = {17, 23, 31, 41, 47, 55, 63};
    // Fractions are dropped: 15 * 18 / 64 = 4 and 40 * 24 / 64 = 15. In the last case the levels
    // must not show: red would start at 20 * 18 / 64 = 5 instead of 17.
    for (const Case& c : {Case{"levels 63", 63, 63, 63, false, grey, grey},
                          Case{"levels 15", 15, 15, 15, false, {4, 5, 7, 9, 11, 13, 15}, {4, 5, 7, 9, 11, 13, 15}},
                          Case{"levels 0 and 40", 0, 40, 0, false, {0, 0, 0, 0, 0, 0, 0}, {11, 15, 20, 26, 30, 35, 40}},
                          Case{"explosion held", 20, 30, 40, true, grey, grey}}) {
        SCOPED_TRACE(c.name);
        TestMachine pc;
        ColourLevelR = c.r;
        ColourLevelG = c.g;
        ColourLevelB = c.b;
        GeneratedIndex = 5;
        // An explosion counts as held only when the current index is the generated one and
        // Morphing is off; the other cases fail both conditions.
        CurrentIndex = c.explosionHeld ? 5 : 2;
        Morphing = !c.explosionHeld;
        pc.Machine().StartTrace();
        ApplyColourRamp();
        EXPECT_EQ(Ramp(pc.Machine(), 0), c.red);
        EXPECT_EQ(Ramp(pc.Machine(), 1), c.green);
        // Seven entries from 56 up, three bytes each; entry 63 is never written.
        int indexWrites = 0, dataWrites = 0;
        for (const pc::PortAccess& a : pc.PortTrace()) {
            if (a.port == Port::DacWriteIndex) {
                // The expected index rises with each write, so this checks the order as well as
                // the entries.
                EXPECT_EQ(a.value, 56 + indexWrites);
                ++indexWrites;
            }
            if (a.port == Port::DacData) ++dataWrites;
        }
        EXPECT_EQ(indexWrites, 7);
        EXPECT_EQ(dataWrites, 21);
    }
}

TEST(ColourCycling, TheFirstFrameRedrawsTheStepsAndTheChannelsStayInBounds)
{
    TestMachine pc;
    SeedRandom(11);
    // A level of 15 is what makes UpdateColourLevels draw new steps, so the first call is certain
    // to do so.
    ColourR = ColourG = ColourB = 15.0;
    UpdateColourLevels();
    for (const double step : {ColourStepR, ColourStepG, ColourStepB}) {
        EXPECT_GE(step, 1.0);
        EXPECT_LT(step, 3.0);
    }
    AdvanceColours();
    for (const double channel : {ColourR, ColourG, ColourB}) {
        // 15.0 plus a step of at least 1.0 and below 3.0.
        EXPECT_GE(channel, 16.0);
        EXPECT_LT(channel, 18.0);
    }
    bool redReachedZero = false;
    // Long enough for many reversals and redraws; the bounds must hold after every single move.
    for (int frame = 0; frame < 20000; ++frame) {
        UpdateColourLevels();
        AdvanceColours();
        ASSERT_GE(ColourR, 0.0);
        ASSERT_LE(ColourR, 63.0);
        ASSERT_GE(ColourG, 15.0);
        ASSERT_LE(ColourG, 63.0);
        ASSERT_GE(ColourB, 0.0);
        ASSERT_LE(ColourB, 63.0);
        // Steps stay below 3.0 in size, so a value under 3.0 shows that red travels down to its
        // own lower bound, well past green's 15.
        redReachedZero = redReachedZero || ColourR < 3.0;
    }
    EXPECT_TRUE(redReachedZero);
}

TEST(ColourCycling, TheShowLeavesTheRampAloneForAnUnnamedTargetAfterTheIntro)
{
    struct Case {
        const char* name;
        uint8_t intro, changePalette;
        bool rampWritten;
    };
    // The first two cases differ only in IntroMessage, which alone decides whether the unnamed
    // target gets the ramp. The third turns ChangePalette off.
    for (const Case& c : {Case{"intro on, unnamed", 1, 1, false}, Case{"intro off, unnamed", 0, 1, true},
                          Case{"palette off", 0, 0, false}}) {
        SCOPED_TRACE(c.name);
        show_test::ShowMachine show({show_test::Named("A", 60, 1), show_test::Unnamed(60, 2)});
        IntroMessage = c.intro;
        ChangePalette = c.changePalette;
        RunFrame();
        // The red values expected when the frame leaves the ramp alone; a difference from them
        // stands for a write.
        const std::array<uint8_t, 7> startGrey = {12, 18, 22, 33, 40, 52, 63};
        EXPECT_EQ(Ramp(show.Machine(), 0) != startGrey, c.rampWritten);
    }
}
