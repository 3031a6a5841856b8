#include "hosts/common/blend_row.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TESSERIUM_BLEND_SSSE3 1
#endif

namespace host {

void BlendRowsByPairs(const uint8_t* upper, const uint8_t* lower, int count, const std::array<uint32_t, 256>& pairs,
                      uint32_t* out)
{
    for (int c = 0; c < count; ++c) out[c] = pairs[(upper[c] & 0x0Fu) << 4 | (lower[c] & 0x0Fu)];
}

#ifdef TESSERIUM_BLEND_SSSE3

namespace {

// The palette's channel c (0 blue, 1 green, 2 red) as sixteen bytes, for a byte shuffle.
__attribute__((target("ssse3"))) __m128i Channel(const std::array<uint32_t, 16>& palette, int c)
{
    alignas(16) uint8_t bytes[16];
    for (int i = 0; i < 16; ++i) bytes[i] = static_cast<uint8_t>(palette[static_cast<size_t>(i)] >> (8 * c));
    return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
}

// Eight 16-bit channel values of upper and lower blended: (a * (256 - w) + b * w) >> 8.
__attribute__((target("ssse3"))) __m128i Mix(__m128i a, __m128i b, __m128i weightA, __m128i weightB)
{
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, weightA), _mm_mullo_epi16(b, weightB)), 8);
}

// One channel of sixteen pixels: the upper and lower colours' values, blended, as bytes.
__attribute__((target("ssse3"))) __m128i BlendChannel(__m128i table, __m128i up, __m128i down, __m128i weightA,
                                                      __m128i weightB)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_shuffle_epi8(table, up);
    const __m128i b = _mm_shuffle_epi8(table, down);
    const __m128i low = Mix(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), weightA, weightB);
    const __m128i high = Mix(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), weightA, weightB);
    return _mm_packus_epi16(low, high);
}

// Sixteen pixels at a time. Not Mixed: the row takes one source row alone (weight 0), whose
// colours need no mixing, as half the rows of a 350-row page on 480 do.
template <bool Mixed>
__attribute__((target("ssse3"))) int SixteensOf(const uint8_t* upper, const uint8_t* lower, int count, uint32_t weight,
                                                const std::array<uint32_t, 16>& palette, uint32_t* out)
{
    const __m128i blue = Channel(palette, 0);
    const __m128i green = Channel(palette, 1);
    const __m128i red = Channel(palette, 2);
    const __m128i nibble = _mm_set1_epi8(0x0F);
    const __m128i alpha = _mm_set1_epi8(static_cast<char>(0xFF));
    const __m128i weightA = _mm_set1_epi16(static_cast<short>(256 - weight));
    const __m128i weightB = _mm_set1_epi16(static_cast<short>(weight));
    int c = 0;
    for (; c + 16 <= count; c += 16) {
        const __m128i up = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + c)), nibble);
        __m128i b;
        __m128i g;
        __m128i r;
        if constexpr (Mixed) {
            const __m128i down = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + c)), nibble);
            b = BlendChannel(blue, up, down, weightA, weightB);
            g = BlendChannel(green, up, down, weightA, weightB);
            r = BlendChannel(red, up, down, weightA, weightB);
        } else {
            b = _mm_shuffle_epi8(blue, up);
            g = _mm_shuffle_epi8(green, up);
            r = _mm_shuffle_epi8(red, up);
        }
        // Bytes B, G, R, A of each pixel in memory order: 0xAARRGGBB little-endian.
        const __m128i bgLow = _mm_unpacklo_epi8(b, g);
        const __m128i bgHigh = _mm_unpackhi_epi8(b, g);
        const __m128i raLow = _mm_unpacklo_epi8(r, alpha);
        const __m128i raHigh = _mm_unpackhi_epi8(r, alpha);
        auto* to = reinterpret_cast<__m128i*>(out + c);
        _mm_storeu_si128(to + 0, _mm_unpacklo_epi16(bgLow, raLow));
        _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(bgLow, raLow));
        _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(bgHigh, raHigh));
        _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(bgHigh, raHigh));
    }
    return c;
}

int BlendSixteens(const uint8_t* upper, const uint8_t* lower, int count, uint32_t weight,
                  const std::array<uint32_t, 16>& palette, uint32_t* out)
{
    return weight == 0 ? SixteensOf<false>(upper, lower, count, weight, palette, out)
                       : SixteensOf<true>(upper, lower, count, weight, palette, out);
}

const bool HasSsse3 = __builtin_cpu_supports("ssse3");

}  // namespace

#endif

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
    if (pairs) {
        BlendRowsByPairs(upper + done, lower + done, count - done, *pairs, out + done);
        return;
    }
    for (int c = done; c < count; ++c) {  // the few pixels short of sixteen
        const uint32_t a = palette[upper[c] & 0x0Fu];
        const uint32_t b = palette[lower[c] & 0x0Fu];
        out[c] = a == b ? a : BlendPixels(a, b, weight);
    }
}

}  // namespace host
