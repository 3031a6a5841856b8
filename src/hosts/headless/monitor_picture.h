// The shown page as a 4:3 monitor showed it, for the exported pictures. The page's 640x350
// pixels are 1.37 times as tall as wide; in a picture of 4:3 they are square again.
//
// Both rules start from the desktop host's nearest-neighbour step: every source row and
// column repeated a whole number of times (the smallest multiple of the page that reaches
// the picture's size), sampled at the centre of each picture pixel.
//  - The GIF keeps the 16 colours: a picture row is the repeated source row under its centre.
//  - The video is scaled as the desktop's picture is (hosts/common/picture_scaler.h): it
//    then blends linearly between the two repeated pixels around the centre, so that every
//    source row keeps the same height.
#pragma once

#include <array>
#include <cstdint>

#include "host/frame.h"

namespace host {

// The source row (0..349) that row `row` of a picture `height` rows tall repeats.
int MonitorSourceRow(int row, int height);

// 0xAARRGGBB of each colour number of a frame (black for a text mode's frame).
std::array<uint32_t, 16> FrameArgb(const Frame& frame);

}  // namespace host
