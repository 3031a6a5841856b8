// The intro: the title and credits turned into a point cloud that the first object
// forms out of.
#pragma once

// On page 0, invisibly (colour 15 held black): draws the intro's lines, turns the lit
// pixels of the scan rectangle into CurrentCloud (at most its capacity, count included),
// erases the rectangle and plots the cloud with single pixels whatever BigPixels says.
// Fades colour 15 in (stopping at a key or PrintScreen), waits up to five seconds (a key
// ends the wait and is taken; PrintScreen ends it and stays set for the show), fades it
// to grey 40 and re-plots the cloud in colour 12 on a VGA, whose grey is that level; then
// colour 15 is white again. Then, when the text cloud has fewer points than TargetCloud
// (the first object), it is extended to that count by repeating its points in order
// (RepeatPoints), so that the first morph forms every point of the object. Leaves
// FramesLeft 80, CameraDistance 21 and DrawPage 1 for the show's first morph.
void RunIntro();
