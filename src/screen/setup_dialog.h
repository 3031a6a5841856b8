// The setup dialog, opened by PrintScreen during the show, and the settings header.
//
// The dialog is a framed box on page 0 (pixels 96-543, rows 90-248) over a dimmed copy of
// the picture behind it: the banner LogoBitmap with its title band carried on to the
// box's right edge, the credit line, "SETUP:" and nine questions in colour 4, asked one
// after the other. While it is open DAC entry 57 (colour 9, the prompts' current values)
// is grey 33 instead of 18.
#pragma once

#include <cstdint>

// The credit line drawn in the dialog's header, right of the banner's lettering.
inline constexpr const char* DialogCreditLine = "\x7F 1994 Tesserium team";
inline constexpr uint16_t DialogCreditX = 370;
inline constexpr uint16_t DialogCreditY = 101;

// Asks the settings, storing each answer at once: six yes/no questions, the object
// duration (100..800), random morphing and, when that is off, the morphing duration
// (4..100). Esc ends the questioning and keeps the answers given before it. Then, in every
// case, draws the settings header (DisplayInfo on) or clears rows 0-11 and 338-349 of both
// pages (off), saves the settings and puts DAC entry 57 back to 18. Leaves Map Mask 0Fh.
void SetupDialog();

// On page 0, then page 1: clears rows 0-11 and draws the settings line in colour 7 (big
// dots, colour cycling, chaotic morphing, explosions, the two durations) and the
// information line's captions on rows 338-349, over what is there.
void DrawSettingsHeader();
