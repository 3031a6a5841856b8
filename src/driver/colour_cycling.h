// Colour cycling: three wandering channels tint the points' grey ramp (DAC entries
// 56..62, colours 8..14) while the show morphs.
#pragma once

// Takes the whole parts of the channels as this frame's levels; when any level is 15,
// draws all three steps anew (red, green, blue; each Random() + Random(2) + 1.0).
void UpdateColourLevels();

// Writes DAC entries 56..62 in increasing order: the untinted grey ramp while an
// explosion cloud is held, else the levels scaled by 18, 24, 32, 42, 48, 56, 64 over 64.
// Leaves the DAC write index at entry 63; entry 63 itself is never written.
void ApplyColourRamp();

// Moves each channel by its step, reversing a step that would leave the channel's bounds
// (red and blue 0..63, green 15..63).
void AdvanceColours();
