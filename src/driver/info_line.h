// The information line at the foot of the hidden page: the current object's name, its
// point count, the rotation angles and the frames left. Only the values are drawn; their
// captions come with the settings header.
#pragma once

// On page DrawPage, each field's rectangle on rows 338-349 cleared and its value drawn in
// colour 15 after its caption: CurrentName (or "none" when it is empty) at x 45, the count
// of TargetCloud in four digits at 291, AngleX, AngleY and AngleZ in three digits at 362,
// 424 and 481 each followed by the degree sign, and FramesLeft in three digits at 587.
// Wider values are drawn whole.
void DrawInfoLine();
