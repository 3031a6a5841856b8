/*
 * Steps one DAC entry through greys, pacing each step by the retrace and the millisecond counter.
 */
#include "screen/fade.h"

#include "devices/keyboard.h"
#include "devices/printscreen.h"
#include "devices/timer.h"
#include "pc/pc.h"
#include "screen/display.h"

void FadePaletteEntry(uint8_t index, uint8_t delay, uint8_t steps, uint8_t fadeOut)
{
    constexpr uint8_t Top = 63;
    const uint8_t count = steps < 1 ? 1 : steps > Top ? Top : steps;
    // For 24 steps this is 39, so i writes 63 down to 40.
    const auto stopAt = static_cast<uint8_t>(Top - count);

    MsTicks = 0;
    uint8_t i = Top;
    for (;;) {
        WaitRetrace();
        const auto level = static_cast<uint8_t>(fadeOut != 0 ? i : Top - i);
        SetDacEntry(index, level, level, level);
        --i;
        // Restarting here keeps the retrace wait out of the delay.
        MsTicks = 0;
        for (uint16_t now = MsTicks; now < delay; now = MsTicks) Idle(delay - now);
        if (i == stopAt || KeyAvailable() || PrintScreenPressed != 0) return;
    }
}
