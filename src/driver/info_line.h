// The information line at the foot of the hidden page: the current object's name, its
// point count, the rotation angles and the frames left.
#pragma once

// Draws the information line on page DrawPage.
void DrawInfoLine();
