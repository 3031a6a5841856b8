/*
 * Compares the row blends with Blend, a plain reference that works out one channel at a time. The
 * inputs are random but seeded with constants, so a failure repeats. Each case varies the weight
 * and the row length, so that the vector steps and the leftover pixels are both reached, and keeps
 * one marked pixel behind the output to catch a write past the end.
 */
#include "hosts/common/blend_row.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace host {
namespace {

// Each channel is shifted down and mixed alone, so no carry can pass between channels as it might
// in a packed blend. Channels 255 and 0 at weight 1 give 255 * 255 / 256 = 254, truncated.
uint32_t Blend(uint32_t a, uint32_t b, uint32_t w)
{
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t x = (a >> shift) & 0xFF;
        const uint32_t y = (b >> shift) & 0xFF;
        out |= ((x * (256 - w) + y * w) >> 8) << shift;
    }
    return out;
}

// Every weight, lengths around the sixteen-pixel step, colour numbers with high bits set:
// the rows equal a blend computed channel by channel.
TEST(BlendRows, EqualsTheBlendOfEachChannel)
{
    std::mt19937 random(3);
    std::array<uint32_t, 16> palette{};
    for (uint32_t& colour : palette) colour = 0xFF000000u | (random() & 0xFFFFFFu);
    // Black and white give the extreme sums: 255 * 256 = 65280 just fits the 16 bits of a vector
    // lane.
    palette[0] = 0xFF000000u;
    palette[15] = 0xFFFFFFFFu;
    // Longer than the largest count plus the largest offset, 640 + 3.
    std::vector<uint8_t> upper(700);
    std::vector<uint8_t> lower(700);
    for (size_t i = 0; i < upper.size(); ++i) {
        upper[i] = static_cast<uint8_t>(random());
        // Every third pair is equal, which reaches the shortcut for equal colours.
        lower[i] = static_cast<uint8_t>(i % 3 == 0 ? upper[i] : random());
    }
    // Steps of five include both 0, which takes the variant without mixing, and 255.
    for (uint32_t weight = 0; weight < 256; weight += 5) {
        std::array<uint32_t, 256> pairs{};
        for (uint32_t a = 0; a < 16; ++a) {
            for (uint32_t b = 0; b < 16; ++b) pairs[a << 4 | b] = Blend(palette[a], palette[b], weight);
        }
        // 15 is all leftover, 16 is one exact step, and 17 and 33 leave one pixel after the steps.
        for (const int count : {0, 1, 15, 16, 17, 33, 640}) {
            // Starting at 3 makes the source rows unaligned, so an aligned load would fail here.
            for (const int at : {0, 3}) {
                SCOPED_TRACE(testing::Message() << "weight " << weight << ", " << count << " from " << at);
                // With the table of pairs, and without it where the processor needs none.
                for (const std::array<uint32_t, 256>* table : {&pairs, BlendRowsUsePairs() ? &pairs : nullptr}) {
                    std::vector<uint32_t> out(static_cast<size_t>(count) + 1, 0x12345678u);
                    BlendRows(upper.data() + at, lower.data() + at, count, weight, palette, table, out.data());
                    // Mismatches are counted, so a bad row reports one failure and not hundreds.
                    int wrong = 0;
                    for (int c = 0; c < count; ++c) {
                        const uint32_t expected = Blend(palette[upper[static_cast<size_t>(at + c)] & 0x0F],
                                                        palette[lower[static_cast<size_t>(at + c)] & 0x0F], weight);
                        wrong += out[static_cast<size_t>(c)] != expected;
                        wrong += BlendPixels(palette[upper[static_cast<size_t>(at + c)] & 0x0F],
                                             palette[lower[static_cast<size_t>(at + c)] & 0x0F], weight) != expected;
                    }
                    EXPECT_EQ(wrong, 0);
                    EXPECT_EQ(out[static_cast<size_t>(count)], 0x12345678u) << "wrote past the row";
                }
            }
        }
    }
}

// Rows of pixels blended four at a time and one by one, into a third row or in place:
// every weight, lengths around the step, equal and different pixels.
TEST(BlendPictureRows, EqualsTheBlendOfEachChannel)
{
    std::mt19937 random(5);
    std::vector<uint32_t> upper(40);
    std::vector<uint32_t> lower(40);
    for (size_t i = 0; i < upper.size(); ++i) {
        upper[i] = 0xFF000000u | (random() & 0xFFFFFFu);
        lower[i] = i % 3 == 0 ? upper[i] : 0xFF000000u | (random() & 0xFFFFFFu);
    }
    // Odd weights from 1 to 255 stay within the range BlendPictureRows accepts, which leaves out
    // 0.
    for (uint32_t weight = 1; weight < 256; weight += 2) {
        for (const int count : {0, 1, 3, 4, 5, 9, 37}) {
            SCOPED_TRACE(testing::Message() << "weight " << weight << ", " << count);
            std::vector<uint32_t> out(static_cast<size_t>(count) + 1, 0x12345678u);
            // Reading starts one pixel in, so the largest case ends at index 37 of 40.
            BlendPictureRows(upper.data() + 1, lower.data() + 1, count, weight, out.data());
            // Here the output is the lower row itself, so each pixel must be read before it is
            // overwritten.
            std::vector<uint32_t> inPlace(lower.begin() + 1, lower.begin() + 1 + count);
            BlendPictureRows(upper.data() + 1, inPlace.data(), count, weight, inPlace.data());
            int wrong = 0;
            for (size_t c = 0; c < static_cast<size_t>(count); ++c) {
                const uint32_t expected = Blend(upper[c + 1], lower[c + 1], weight);
                wrong += out[c] != expected;
                wrong += inPlace[c] != expected;
            }
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(out[static_cast<size_t>(count)], 0x12345678u) << "wrote past the row";
        }
    }
}

}  // namespace
}  // namespace host
