// A source row of colour numbers scaled across to the picture's columns: each column is
// one source pixel, or the blend of a pixel with its right neighbour by a weight. On
// processors with SSSE3 sixteen columns at a time, where the sixteen read at most sixteen
// neighbouring source pixels (every picture at least as wide as the page): a byte shuffle
// picks each column's two colour numbers, and another their colours from the palette.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "hosts/common/picture_geometry.h"

namespace host {

// Sixteen picture columns from a multiple of sixteen on, as the vector path reads them.
struct AcrossBlock {
    int base = 0;  // the first of the sixteen source pixels they read
    bool usable = false;
    alignas(16) uint8_t left[16]{};  // per column, its two pixels from base
    alignas(16) uint8_t right[16]{};
    alignas(16) uint16_t weightLeft[16]{};  // 256 - weight
    alignas(16) uint16_t weightRight[16]{};
};

class ColumnsAcross {
public:
    // The picture's columns, for source rows of sourceWidth colour numbers.
    void Plan(const std::vector<ScaleTap>& taps, int sourceWidth);

    // Writes columns first..last of the source row colours in palette (0xAARRGGBB) to
    // out[first..last]: each channel a * (256 - weight) + b * weight, divided by 256.
    void Scale(const uint8_t* colours, const std::array<uint32_t, 16>& palette, int first, int last,
               uint32_t* out) const;

    // The same one column at a time (also the reference for tests).
    void ScaleOneByOne(const uint8_t* colours, const std::array<uint32_t, 16>& palette, int first, int last,
                       uint32_t* out) const;

private:
    std::vector<ScaleTap> taps_;
    std::vector<AcrossBlock> blocks_;
};

}  // namespace host
