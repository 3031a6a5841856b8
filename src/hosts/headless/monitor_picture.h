// The shown page as a 4:3 monitor showed it, for the exported pictures. The page's 640x350
// pixels are 1.37 times as tall as wide; in a picture of 4:3 they are square again.
//
// Both rules start from the desktop host's nearest-neighbour step: every source row and
// column repeated a whole number of times (the smallest multiple of the page that reaches
// the picture's size), sampled at the centre of each picture pixel.
//  - The GIF keeps the 16 colours: a picture row is the repeated source row under its centre.
//  - The video, like the desktop, then blends linearly between the two repeated pixels
//    around the centre, so that every source row keeps the same height.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/frame.h"

namespace host {

// The source row (0..349) that row `row` of a picture `height` rows tall repeats.
int MonitorSourceRow(int row, int height);

// Where a 4:3 picture lies in an output of width x height: the largest that fits, centred.
struct MonitorRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
MonitorRect FitMonitor(int width, int height);

// Scales colour-number pages to an output of a given size (the 4:3 picture centred in it,
// black beside it), as 0xAARRGGBB pixels.
class MonitorScaler {
public:
    MonitorScaler(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Writes the whole output for the page `colours` (FramePixels colour numbers) with the
    // colour (0xAARRGGBB) of each number; pitch in pixels.
    void Scale(const uint8_t* colours, const std::array<uint32_t, 16>& argb, uint32_t* out, int pitch);

private:
    // One output pixel of an axis: source pixel `first`, blended with `first + 1` by
    // weight/256 (0: `first` alone).
    struct Tap {
        uint16_t first = 0;
        uint16_t weight = 0;
    };
    static std::vector<Tap> Taps(int sourceSize, int outputSize);
    void ScaleRow(const uint8_t* colours, const std::array<uint32_t, 16>& argb, uint32_t* out) const;

    int width_;
    int height_;
    MonitorRect picture_;
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    std::vector<uint32_t> upper_;  // horizontally scaled source rows
    std::vector<uint32_t> lower_;
};

// 0xAARRGGBB of each colour number of a frame (black for a text mode's frame).
std::array<uint32_t, 16> FrameArgb(const Frame& frame);

}  // namespace host
