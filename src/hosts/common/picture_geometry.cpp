#include "hosts/common/picture_geometry.h"

#include <algorithm>

#include "host/frame.h"

namespace host {

PictureRect FitPicture(int outputWidth, int outputHeight)
{
    if (outputWidth <= 0 || outputHeight <= 0) return {};
    PictureRect rect;
    if (int64_t{outputWidth} * 3 >= int64_t{outputHeight} * 4) {
        rect.height = outputHeight;
        rect.width = static_cast<int>((int64_t{outputHeight} * 4 + 1) / 3);
    } else {
        rect.width = outputWidth;
        rect.height = static_cast<int>((int64_t{outputWidth} * 3 + 2) / 4);
    }
    rect.width = std::clamp(rect.width, 1, outputWidth);
    rect.height = std::clamp(rect.height, 1, outputHeight);
    rect.x = (outputWidth - rect.width) / 2;
    rect.y = (outputHeight - rect.height) / 2;
    return rect;
}

std::array<PictureRect, 4> PictureBars(int outputWidth, int outputHeight, const PictureRect& p)
{
    return {{
        {0, 0, outputWidth, p.y},
        {0, p.y + p.height, outputWidth, outputHeight - p.y - p.height},
        {0, p.y, p.x, p.height},
        {p.x + p.width, p.y, outputWidth - p.x - p.width, p.height},
    }};
}

PictureRect Bounding(const PictureRect& a, const PictureRect& b)
{
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    const int right = std::max(a.x + a.width, b.x + b.width);
    const int bottom = std::max(a.y + a.height, b.y + b.height);
    const int x = std::min(a.x, b.x);
    const int y = std::min(a.y, b.y);
    return PictureRect{x, y, right - x, bottom - y};
}

int IntegerFactor(int sourceSize, int targetSize)
{
    if (sourceSize <= 0 || targetSize <= sourceSize) return 1;
    return (targetSize + sourceSize - 1) / sourceSize;
}

PageMultiple WholeMultipleOfPage(int pictureWidth, int pictureHeight)
{
    return PageMultiple{FrameWidth * IntegerFactor(FrameWidth, pictureWidth),
                        FrameHeight * IntegerFactor(FrameHeight, pictureHeight)};
}

// Output pixel o samples the integer-scaled axis (sourceSize * factor long) at its centre,
// u = (o + 1/2) * scaled / outputSize - 1/2, linearly between scaled pixels floor(u) and
// floor(u) + 1. Both are copies of one source pixel unless u falls between two copies of
// neighbours; only then does the output blend two source pixels.
std::vector<ScaleTap> ScaleTaps(int sourceSize, int outputSize)
{
    std::vector<ScaleTap> taps(static_cast<size_t>(std::max(outputSize, 0)));
    if (outputSize <= 0) return taps;
    const int64_t factor = IntegerFactor(sourceSize, outputSize);
    const int64_t scaled = sourceSize * factor;
    const int64_t denominator = 2 * int64_t{outputSize};
    for (int o = 0; o < outputSize; ++o) {
        int64_t numerator = (2 * int64_t{o} + 1) * scaled - outputSize;  // u * denominator
        numerator = std::clamp<int64_t>(numerator, 0, (scaled - 1) * denominator);
        const int64_t i0 = numerator / denominator;
        const int64_t i1 = std::min(i0 + 1, scaled - 1);
        const int64_t fraction = numerator - i0 * denominator;
        const auto s0 = static_cast<uint16_t>(i0 / factor);
        const auto s1 = static_cast<uint16_t>(i1 / factor);
        const auto weight = static_cast<uint16_t>((fraction * 256 + denominator / 2) / denominator);
        ScaleTap& tap = taps[static_cast<size_t>(o)];
        if (s0 == s1 || weight == 0) {
            tap = ScaleTap{s0, 0};
        } else if (weight >= 256) {
            tap = ScaleTap{s1, 0};
        } else {
            tap = ScaleTap{s0, weight};
        }
    }
    return taps;
}

int CentreSource(int output, int sourceSize, int outputSize)
{
    // The repeated copy under the centre in the axis scaled by a whole factor k:
    // floor((o + 1/2) * source * k / outputSize) / k, which is
    // floor((2 o + 1) * source / (2 outputSize)).
    if (outputSize <= 0) return 0;
    const int64_t source = (2 * int64_t{output} + 1) * sourceSize / (2 * int64_t{outputSize});
    return static_cast<int>(std::clamp<int64_t>(source, 0, sourceSize - 1));
}

}  // namespace host
