// What the picture's vector paths share, on processors with SSSE3: a palette's channel as
// a byte-shuffle table, the blend of sixteen pixels' channel, and sixteen pixels stored
// from their three channels.
#pragma once

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <array>
#include <cstdint>

namespace host {

// The palette's channel c (0 blue, 1 green, 2 red) as sixteen bytes, for a byte shuffle.
__attribute__((target("ssse3"))) inline __m128i PaletteChannel(const std::array<uint32_t, 16>& palette, int c)
{
    alignas(16) uint8_t bytes[16];
    for (int i = 0; i < 16; ++i) bytes[i] = static_cast<uint8_t>(palette[static_cast<size_t>(i)] >> (8 * c));
    return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
}

// Sixteen bytes of a and b blended, each (a * weightA + b * weightB) >> 8 in 16 bits: the
// low eight by weightA[0] and weightB[0], the high eight by weightA[1] and weightB[1],
// each pair adding up to 256.
__attribute__((target("sse2"))) inline __m128i MixBytes(__m128i a, __m128i b, const __m128i* weightA,
                                                        const __m128i* weightB)
{
    const __m128i zero = _mm_setzero_si128();
    const auto mix = [](__m128i x, __m128i y, __m128i wx, __m128i wy) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(x, wx), _mm_mullo_epi16(y, wy)), 8);
    };
    const __m128i low = mix(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), weightA[0], weightB[0]);
    const __m128i high = mix(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), weightA[1], weightB[1]);
    return _mm_packus_epi16(low, high);
}

// The weights of MixBytes for one weight w (0..256) of b throughout: 256 - w and w.
struct UniformWeights {
    __attribute__((target("sse2"))) explicit UniformWeights(uint32_t w)
        : first{_mm_set1_epi16(static_cast<short>(256 - w)), _mm_set1_epi16(static_cast<short>(256 - w))},
          second{_mm_set1_epi16(static_cast<short>(w)), _mm_set1_epi16(static_cast<short>(w))}
    {}
    __m128i first[2];
    __m128i second[2];
};

// One channel of sixteen pixels, as bytes: the colours first and second (colour numbers)
// of table blended by the weights, as MixBytes does.
__attribute__((target("ssse3"))) inline __m128i BlendChannel(__m128i table, __m128i first, __m128i second,
                                                             const __m128i* weightFirst, const __m128i* weightSecond)
{
    return MixBytes(_mm_shuffle_epi8(table, first), _mm_shuffle_epi8(table, second), weightFirst, weightSecond);
}

// Sixteen opaque pixels 0xAARRGGBB from their blue, green and red bytes.
__attribute__((target("ssse3"))) inline void StoreSixteenPixels(__m128i blue, __m128i green, __m128i red, uint32_t* out)
{
    const __m128i alpha = _mm_set1_epi8(static_cast<char>(0xFF));
    // Bytes B, G, R, A of each pixel in memory order: 0xAARRGGBB little-endian.
    const __m128i bgLow = _mm_unpacklo_epi8(blue, green);
    const __m128i bgHigh = _mm_unpackhi_epi8(blue, green);
    const __m128i raLow = _mm_unpacklo_epi8(red, alpha);
    const __m128i raHigh = _mm_unpackhi_epi8(red, alpha);
    auto* to = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(to + 0, _mm_unpacklo_epi16(bgLow, raLow));
    _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(bgLow, raLow));
    _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(bgHigh, raHigh));
    _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(bgHigh, raHigh));
}

}  // namespace host
#endif
