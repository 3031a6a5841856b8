// One row of the 640-wide picture: a blend of two rows of colour numbers by one weight,
// each pixel (upper * (256 - weight) + lower * weight) / 256 per channel (truncated), as
// 0xFFRRGGBB. On processors with SSSE3, sixteen pixels at a time: the 16-colour palette
// fits a byte shuffle per channel. Elsewhere, one lookup a pixel in a table of pairs.
#pragma once

#include <array>
#include <cstdint>

namespace host {

// Two pixels 0xAARRGGBB blended channel by channel, a * (256 - weightB) + b * weightB, the
// sum divided by 256 (truncated); opaque.
inline uint32_t BlendPixels(uint32_t a, uint32_t b, uint32_t weightB)
{
    const uint32_t weightA = 256 - weightB;
    const uint32_t redBlue = (((a & 0xFF00FFu) * weightA + (b & 0xFF00FFu) * weightB) >> 8) & 0xFF00FFu;
    const uint32_t green = (((a & 0x00FF00u) * weightA + (b & 0x00FF00u) * weightB) >> 8) & 0x00FF00u;
    return 0xFF000000u | redBlue | green;
}

// Whether BlendRows uses a table of pairs on this processor: not where it blends sixteen
// pixels at a time, so that a new palette costs no new tables there.
bool BlendRowsUsePairs();

// upper, lower: count colour numbers each (only the low four bits count); weight 0..256;
// pairs: the blend of every pair (upper << 4 | lower) at this weight, or nullptr where
// BlendRowsUsePairs() is false; out: count pixels.
void BlendRows(const uint8_t* upper, const uint8_t* lower, int count, uint32_t weight,
               const std::array<uint32_t, 16>& palette, const std::array<uint32_t, 256>* pairs, uint32_t* out);

// Two rows of count pixels 0xAARRGGBB blended pixel by pixel as BlendPixels does, by
// weight 1..255 of lower; out may be either row.
void BlendPictureRows(const uint32_t* upper, const uint32_t* lower, int count, uint32_t weight, uint32_t* out);

// The same, one pixel at a time through pairs (also the reference for tests).
void BlendRowsByPairs(const uint8_t* upper, const uint8_t* lower, int count, const std::array<uint32_t, 256>& pairs,
                      uint32_t* out);

}  // namespace host
