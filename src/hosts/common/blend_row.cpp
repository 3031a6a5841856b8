/*
 * Blends two rows into one, by a vector path and a plain path that must agree to the bit.
 * BlendRows starts from colour numbers: with SSSE3, BlendSixteens does the whole sixteens, and the
 * rest goes through the table of pairs if one is given, or else through the palette.
 * BlendPictureRows starts from pixels already coloured and steps by four where SSE2 is built in.
 * In both, the plain path takes over at the count already done, so no pixel is skipped or written
 * twice.
 */
#include "hosts/common/blend_row.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "hosts/common/sixteen_pixels.h"
#define TESSERIUM_BLEND_SSSE3 1
#endif

namespace host {

// The weight is not passed, so the table must have been filled for it. The upper number forms the
// high half of the index: upper 0x13 and lower 0x05 read entry 0x35.
void BlendRowsByPairs(const uint8_t* upper, const uint8_t* lower, int count, const std::array<uint32_t, 256>& pairs,
                      uint32_t* out)
{
    for (int c = 0; c < count; ++c) out[c] = pairs[(upper[c] & 0x0Fu) << 4 | (lower[c] & 0x0Fu)];
}

#ifdef TESSERIUM_BLEND_SSSE3

namespace {

// Sixteen pixels at a time. Not Mixed: the row takes one source row alone (weight 0), whose
// colours need no mixing, as half the rows of a 350-row page on 480 do.
template <bool Mixed>
__attribute__((target("ssse3"))) int SixteensOf(const uint8_t* upper, const uint8_t* lower, int count, uint32_t weight,
                                                const std::array<uint32_t, 16>& palette, uint32_t* out)
{
    const __m128i blue = PaletteChannel(palette, 0);
    const __m128i green = PaletteChannel(palette, 1);
    const __m128i red = PaletteChannel(palette, 2);
    // A byte shuffle gives zero for an index whose top bit is set, so the high bits are masked off
    // first: 0x85 has to read entry 5.
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const UniformWeights weights(weight);
    int c = 0;
    // Stops before a load or store would pass the end of the row: 33 pixels take two steps and
    // return 32, leaving one to the caller.
    for (; c + 16 <= count; c += 16) {
        const __m128i up = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + c)), nibble);
        __m128i b;
        __m128i g;
        __m128i r;
        if constexpr (Mixed) {
            const __m128i down = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + c)), nibble);
            b = BlendChannel(blue, up, down, weights.first, weights.second);
            g = BlendChannel(green, up, down, weights.first, weights.second);
            r = BlendChannel(red, up, down, weights.first, weights.second);
        } else {
            b = _mm_shuffle_epi8(blue, up);
            g = _mm_shuffle_epi8(green, up);
            r = _mm_shuffle_epi8(red, up);
        }
        StoreSixteenPixels(b, g, r, out + c);
    }
    return c;
}

int BlendSixteens(const uint8_t* upper, const uint8_t* lower, int count, uint32_t weight,
                  const std::array<uint32_t, 16>& palette, uint32_t* out)
{
    // At weight 0 the lower row has no share, and that variant never loads it.
    return weight == 0 ? SixteensOf<false>(upper, lower, count, weight, palette, out)
                       : SixteensOf<true>(upper, lower, count, weight, palette, out);
}

// Asked of the processor at run time, since the build as a whole may target processors without
// SSSE3.
const bool HasSsse3 = __builtin_cpu_supports("ssse3");

}  // namespace

#endif

void BlendPictureRows(const uint32_t* upper, const uint32_t* lower, int count, uint32_t weight, uint32_t* out)
{
    int c = 0;
#if defined(TESSERIUM_BLEND_SSSE3) && defined(__SSE2__)
    // Four pixels at a time, each channel in 16 bits: a * (256 - w) + b * w stays below 2^16.
    const UniformWeights weights(weight);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; c + 4 <= count; c += 4) {
        // Both loads come before the store, which is what lets out be one of the two rows.
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + c));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + c));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c),
                         _mm_or_si128(MixBytes(a, b, weights.first, weights.second), alpha));
    }
#endif
    for (; c < count; ++c) out[c] = upper[c] == lower[c] ? upper[c] : BlendPixels(upper[c], lower[c], weight);
}

bool BlendRowsUsePairs()
{
#ifdef TESSERIUM_BLEND_SSSE3
    return !HasSsse3;
#else
    return true;
#endif
}

void BlendRows(const uint8_t* upper, const uint8_t* lower, int count, uint32_t weight,
               const std::array<uint32_t, 16>& palette, const std::array<uint32_t, 256>* pairs, uint32_t* out)
{
    int done = 0;
#ifdef TESSERIUM_BLEND_SSSE3
    if (HasSsse3) done = BlendSixteens(upper, lower, count, weight, palette, out);
#endif
    // Starts at the pixels left over, or at the first one when no vector path ran.
    if (pairs) {
        BlendRowsByPairs(upper + done, lower + done, count - done, *pairs, out + done);
        return;
    }
    for (int c = done; c < count; ++c) {  // the few pixels short of sixteen
        const uint32_t a = palette[upper[c] & 0x0Fu];
        const uint32_t b = palette[lower[c] & 0x0Fu];
        // For example, weight 64 on channels 200 and 100 gives (200 * 192 + 100 * 64) / 256 = 175.
        out[c] = a == b ? a : BlendPixels(a, b, weight);
    }
}

}  // namespace host
