/*
 * Moves three colour channels back and forth between bounds and writes them, scaled, to seven DAC
 * entries. The ramp reads the whole-number levels, not the channels, so a moved channel shows only
 * after UpdateColourLevels and then ApplyColourRamp have run.
 */
#include "driver/colour_cycling.h"

#include <array>

#include "driver/show_state.h"
#include "engine/random.h"
#include "screen/display.h"

namespace {

// Numerators over 64. At level 63 they give exactly UntintedRamp, for example 63 * 18 / 64 = 17.
constexpr std::array<int, 7> RampFactors = {18, 24, 32, 42, 48, 56, 64};
constexpr std::array<uint8_t, 7> UntintedRamp = {17, 23, 31, 41, 47, 55, 63};
constexpr uint8_t FirstRampEntry = 56;

double NewStep()
{
    const double fraction = Random();  // the real number is drawn before the integer
    return fraction + Random(2) + 1.0;
}

void Advance(double& channel, double& step, double low)
{
    const double next = channel + step;
    if (next > 63.0 || next < low) step = -step;
    // Adds the step after any reversal: at 62.5 with step 2.0, 64.5 is over 63, so the step
    // becomes -2.0 and the channel 60.5.
    channel += step;
}

}  // namespace

void UpdateColourLevels()
{
    ColourLevelR = static_cast<uint8_t>(ColourR);
    ColourLevelG = static_cast<uint8_t>(ColourG);
    ColourLevelB = static_cast<uint8_t>(ColourB);
    // The levels are cut to whole numbers, so a channel at 15.9 counts too.
    if (ColourLevelR == 15 || ColourLevelG == 15 || ColourLevelB == 15) {
        ColourStepR = NewStep();
        ColourStepG = NewStep();
        ColourStepB = NewStep();
    }
}

void ApplyColourRamp()
{
    const bool explosionHeld = CurrentIndex == GeneratedIndex && !Morphing;
    for (int k = 0; k < 7; ++k) {
        const auto entry = static_cast<uint8_t>(FirstRampEntry + k);
        if (explosionHeld) {
            SetDacEntry(entry, UntintedRamp[k], UntintedRamp[k], UntintedRamp[k]);
        } else {
            const int f = RampFactors[k];
            SetDacEntry(entry, static_cast<uint8_t>(ColourLevelR * f / 64), static_cast<uint8_t>(ColourLevelG * f / 64),
                        static_cast<uint8_t>(ColourLevelB * f / 64));
        }
    }
}

void AdvanceColours()
{
    Advance(ColourR, ColourStepR, 0.0);
    Advance(ColourG, ColourStepG, 15.0);
    Advance(ColourB, ColourStepB, 0.0);
}
