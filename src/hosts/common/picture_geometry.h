// Where the shown page stands on a modern screen, for every way of drawing it: 640x350
// pixels made for a 4:3 monitor, so each pixel is 1.37 times as tall as wide. The picture
// fills the largest 4:3 rectangle that fits the output, centred, with black bars beside or
// above and below it.
//
// It is scaled crisply: nearest neighbour to a whole multiple of the page (at least the
// picture's size), then linearly down to the picture's size, so that every source row and
// column keeps the same width on screen. Plain nearest neighbour would give rows of two
// different heights at 350 -> 960. A picture that keeps the 16 colours (the GIF) takes,
// for each of its pixels, the repeated source pixel under that pixel's centre instead.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace host {

struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PictureRect&) const = default;
};

// The largest 4:3 rectangle in an output of outputWidth x outputHeight, centred. An empty
// output gives an empty rectangle.
PictureRect FitPicture(int outputWidth, int outputHeight);

// The black around picture in an output of outputWidth x outputHeight: above, below, left
// and right of it; the ones that are empty have no width or height.
std::array<PictureRect, 4> PictureBars(int outputWidth, int outputHeight, const PictureRect& picture);

// The smallest rectangle that holds both; an empty one adds nothing.
PictureRect Bounding(const PictureRect& a, const PictureRect& b);

// The whole multiple that the nearest-neighbour step scales one axis to: the smallest
// multiple of sourceSize that is at least targetSize (at least 1).
int IntegerFactor(int sourceSize, int targetSize);

// The page scaled by nearest neighbour for a picture of pictureWidth x pictureHeight: each
// axis the page's size times its IntegerFactor.
struct PageMultiple {
    int width = 0;
    int height = 0;
};
PageMultiple WholeMultipleOfPage(int pictureWidth, int pictureHeight);

// One output pixel of an axis: the weight (0..255) of source index `first + 1` against
// `first`; 0 means the source pixel `first` alone.
struct ScaleTap {
    uint16_t first = 0;
    uint16_t weight = 0;
};

// The taps of an axis of sourceSize pixels scaled crisply to outputSize pixels.
std::vector<ScaleTap> ScaleTaps(int sourceSize, int outputSize);

// The source pixel (0..sourceSize - 1) repeated under the centre of output pixel `output`
// when sourceSize pixels are scaled by nearest neighbour to outputSize.
int CentreSource(int output, int sourceSize, int outputSize);

}  // namespace host
