/*
 * Scales a row across in two stages. Plan turns the taps into blocks of sixteen columns, each with
 * shuffle indices and weights ready to load; Scale then uses them for any row and range of
 * columns. Columns outside a whole block, and blocks whose sources lie too far apart, go through
 * ScaleOneByOne, which reads the taps directly. Plan must therefore run before Scale, and the taps
 * must cover each column asked for.
 */
#include "hosts/common/columns_across.h"

#include <algorithm>

#include "hosts/common/blend_row.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "hosts/common/sixteen_pixels.h"
#define TESSERIUM_ACROSS_SSSE3 1
#endif

namespace host {

namespace {

#ifdef TESSERIUM_ACROSS_SSSE3
const bool HasSsse3 = __builtin_cpu_supports("ssse3");
#endif

}  // namespace

void ColumnsAcross::Plan(const std::vector<ScaleTap>& taps, int sourceWidth)
{
    taps_ = taps;
    // Only whole blocks are planned: 1023 columns make 63, and the last 15 are left to
    // ScaleOneByOne.
    blocks_.assign(taps.size() / 16, AcrossBlock{});
    for (size_t b = 0; b < blocks_.size(); ++b) {
        AcrossBlock& block = blocks_[b];
        int lowest = sourceWidth;
        int highest = -1;
        for (size_t i = 0; i < 16; ++i) {
            const ScaleTap tap = taps[16 * b + i];
            lowest = std::min(lowest, int{tap.first});
            // A tap of weight 0 does not read its right neighbour, so it must not widen the range.
            highest = std::max(highest, tap.first + (tap.weight != 0 ? 1 : 0));
        }
        // Sixteen bytes are read from base on, all within the row.
        block.base = std::max(0, std::min(lowest, sourceWidth - 16));
        // At half width the sixteen columns start at sources 0, 2 .. 30, more than one load of
        // sixteen holds, so the block is not usable. Near the right edge base moves back instead:
        // with 640 sources, a lowest of 630 gives base 624.
        block.usable = sourceWidth >= 16 && lowest >= block.base && highest < block.base + 16;
        if (!block.usable) continue;
        for (size_t i = 0; i < 16; ++i) {
            const ScaleTap tap = taps[16 * b + i];
            block.left[i] = static_cast<uint8_t>(tap.first - block.base);
            // With weight 0 the right index repeats the left one, which keeps it within 0..15.
            block.right[i] = static_cast<uint8_t>(tap.first + (tap.weight != 0 ? 1 : 0) - block.base);
            block.weightLeft[i] = static_cast<uint16_t>(256 - tap.weight);
            block.weightRight[i] = tap.weight;
        }
    }
}

// Writes nothing when last is below first; ScaleBySixteens relies on that for an empty head or
// tail.
void ColumnsAcross::ScaleOneByOne(const uint8_t* colours, const std::array<uint32_t, 16>& palette, int first, int last,
                                  uint32_t* out) const
{
    for (int c = first; c <= last; ++c) {
        const ScaleTap tap = taps_[static_cast<size_t>(c)];
        const uint8_t leftNumber = colours[tap.first];
        uint32_t value = palette[leftNumber & 0x0F];
        if (tap.weight != 0) {
            const uint8_t rightNumber = colours[tap.first + 1];
            if (rightNumber != leftNumber) value = BlendPixels(value, palette[rightNumber & 0x0F], tap.weight);
        }
        out[c] = value;
    }
}

#ifdef TESSERIUM_ACROSS_SSSE3
namespace {

// Columns first..last, sixteen at a time where a block can.
__attribute__((target("ssse3"))) void ScaleBySixteens(const ColumnsAcross& across,
                                                      const std::vector<AcrossBlock>& blocks, const uint8_t* colours,
                                                      const std::array<uint32_t, 16>& palette, int first, int last,
                                                      uint32_t* out)
{
    const __m128i blue = PaletteChannel(palette, 0);
    const __m128i green = PaletteChannel(palette, 1);
    const __m128i red = PaletteChannel(palette, 2);
    const __m128i nibble = _mm_set1_epi8(0x0F);
    // Rounds first up and last down to whole blocks. Columns 5..50 give blocks 1 and 2: 5..15 go
    // one by one, 16..47 by blocks, and 48..50 one by one.
    const int blocksFrom = (first + 15) / 16;
    const int blocksTo = (last + 1) / 16;  // exclusive
    across.ScaleOneByOne(colours, palette, first, std::min(last, 16 * blocksFrom - 1), out);
    int c = 16 * blocksFrom;
    for (int b = blocksFrom; b < blocksTo; ++b, c += 16) {
        const AcrossBlock& block = blocks[static_cast<size_t>(b)];
        if (!block.usable) {
            across.ScaleOneByOne(colours, palette, c, c + 15, out);
            continue;
        }
        const __m128i source =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + block.base)), nibble);
        // These aligned loads depend on the alignas(16) of the AcrossBlock arrays.
        const __m128i left = _mm_shuffle_epi8(source, _mm_load_si128(reinterpret_cast<const __m128i*>(block.left)));
        const __m128i right = _mm_shuffle_epi8(source, _mm_load_si128(reinterpret_cast<const __m128i*>(block.right)));
        const auto* weightLeft = reinterpret_cast<const __m128i*>(block.weightLeft);
        const auto* weightRight = reinterpret_cast<const __m128i*>(block.weightRight);
        const __m128i b0 = BlendChannel(blue, left, right, weightLeft, weightRight);
        const __m128i g0 = BlendChannel(green, left, right, weightLeft, weightRight);
        const __m128i r0 = BlendChannel(red, left, right, weightLeft, weightRight);
        StoreSixteenPixels(b0, g0, r0, out + c);
    }
    across.ScaleOneByOne(colours, palette, c, last, out);
}

}  // namespace

#endif

void ColumnsAcross::Scale(const uint8_t* colours, const std::array<uint32_t, 16>& palette, int first, int last,
                          uint32_t* out) const
{
#ifdef TESSERIUM_ACROSS_SSSE3
    // That is at least 33 columns, so even after a head of fifteen at least one whole block
    // remains.
    if (HasSsse3 && last - first >= 32) {
        ScaleBySixteens(*this, blocks_, colours, palette, first, last, out);
        return;
    }
#endif
    ScaleOneByOne(colours, palette, first, last, out);
}

}  // namespace host
