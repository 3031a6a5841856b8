// The information line at the foot of the hidden page: the current object's name, its
// point count, the rotation angles and the frames left. Only the values are drawn; their
// captions come with the settings header.
#pragma once

#include <cstdint>

// The name field: the name is drawn from x InfoNameX and cut at the right end of the field
// that is cleared for it, InfoNameWidth pixels from there in whole bytes (columns
// 40-143). Every glyph's last column is background, so a name whose TextWidth is at most
// InfoNameWidth shows whole.
inline constexpr uint16_t InfoNameX = 45;
inline constexpr uint16_t InfoNameWidth = 100;

// On page DrawPage, each field's rectangle on rows 338-349 cleared and its value drawn in
// colour 15 after its caption: CurrentName (or "none" when it is empty) at x 45, cut at
// the end of its field, the count of TargetCloud in four digits at 291, AngleX, AngleY
// and AngleZ in three digits at 362, 424 and 481 each followed by the degree sign, and
// FramesLeft in three digits at 587. Wider numbers are drawn whole.
void DrawInfoLine();
