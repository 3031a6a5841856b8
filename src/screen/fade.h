// Fading one DAC entry through grey levels while the pixels stay as drawn.
#pragma once

#include <cstdint>

// Steps DAC entry index through `steps` grey levels, one level a step: a fade-out
// (fadeOut non-zero) writes 63, 62, ... 64 - steps, a fade-in 0, 1, ... steps - 1. Each
// level is written right after WaitRetrace, and followed by a wait of delay
// milliseconds of MsTicks (none for 0). After that wait the fade stops early when a key
// is waiting or PrintScreenPressed is set; both are left for the caller. At least one
// step is made: steps 0 counts as 1, and steps above 63 as 63.
void FadePaletteEntry(uint8_t index, uint8_t delay, uint8_t steps, uint8_t fadeOut);
