// The intro: the title and credits turned into a point cloud that the first object
// forms out of.
#pragma once

// Replaces CurrentCloud by the text's cloud and sets FramesLeft, CameraDistance and
// DrawPage for the show's first morph.
void RunIntro();
