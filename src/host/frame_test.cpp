/*
 * Checks how a frame turns planar display memory and a 6-bit palette into colour numbers and ARGB
 * values. A fixture fills all 64 Ki cells from a fixed seed, so runs repeat, and a slow per-pixel
 * decoder serves as the reference for the table-driven conversion. Further tests cover palette
 * expansion and the black frame of a text mode.
 */
#include "host/frame.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace host {
namespace {

// The colour number of a pixel, bit by bit as the adapter shows it.
uint8_t ReferencePixel(const uint32_t* planes, uint16_t start, int x, int y)
{
    // The mask wraps the address at 64 Ki cells, as the frame's own row lookup does.
    const uint32_t cell = planes[(start + y * 80 + x / 8) & 0xFFFF];
    // Bit 7 is the leftmost pixel: x = 10 reads bit 5 of the row's second cell.
    const int bit = 7 - x % 8;
    uint8_t colour = 0;
    for (int k = 0; k < 4; ++k) colour |= static_cast<uint8_t>(((cell >> (8 * k + bit)) & 1) << k);
    return colour;
}

std::array<Rgb6, 16> TestPalette()
{
    std::array<Rgb6, 16> palette{};
    // The channels follow different formulas, so swapped ones show up: colour 1 is red 4, green
    // 62, blue 1.
    for (int c = 0; c < 16; ++c)
        palette[c] = Rgb6{static_cast<uint8_t>(c * 4), static_cast<uint8_t>(63 - c), static_cast<uint8_t>(c)};
    return palette;
}

class FrameTest : public testing::Test {
protected:
    FrameTest() : planes_(0x10000)
    {
        // Every byte offset gets a different mix of plane bytes.
        uint32_t x = 12345;
        for (uint32_t& cell : planes_) {
            x = x * 1103515245u + 12345u;
            cell = x;
        }
    }
    std::vector<uint32_t> planes_;
};

TEST_F(FrameTest, ColourNumbersMatchThePlanesBitByBit)
{
    // Only F000h reaches the wrap: 4096 cells remain, so row 51 starts at cell 4080 and takes its
    // last 64 cells from offset 0.
    for (const uint16_t start : {uint16_t{0}, uint16_t{0x8000}, uint16_t{0xF000}}) {
        SCOPED_TRACE(testing::Message() << "start=" << start);
        const Frame frame(planes_.data(), start, true, TestPalette());
        auto pixels = std::make_unique<std::array<uint8_t, FramePixels>>();
        frame.ColourNumbers(*pixels);
        // Mismatches are counted so that a broken conversion gives one failure per start, not up
        // to 224000.
        int wrong = 0;
        for (int y = 0; y < FrameHeight; ++y) {
            for (int x = 0; x < FrameWidth; ++x) {
                if ((*pixels)[y * FrameWidth + x] != ReferencePixel(planes_.data(), start, x, y)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Frame, ArgbPaletteExpandsEachColoursDacEntry)
{
    const std::array<Rgb6, 16> palette = TestPalette();
    // Null planes suffice because ArgbPalette reads only the palette and the graphics flag.
    const Frame frame(nullptr, 0, true, palette);
    const std::array<uint32_t, 16> argb = frame.ArgbPalette();
    for (size_t c = 0; c < argb.size(); ++c) {
        const Rgb6 rgb = palette[c];
        EXPECT_EQ(argb[c], 0xFF000000u | Expand6(rgb.red) << 16 | Expand6(rgb.green) << 8 | Expand6(rgb.blue))
            << "colour " << c;
    }
    EXPECT_EQ(Expand6(63), 0xFF);
    // 21 << 2 is 84, and 21 >> 4 adds 1, giving 85.
    EXPECT_EQ(Expand6(21), 0x55);
    EXPECT_EQ(Expand6(1), 0x04);
}

TEST_F(FrameTest, ATextModeFrameIsBlack)
{
    std::array<Rgb6, 16> palette{};
    palette.fill(Rgb6{63, 63, 63});
    const Frame frame(planes_.data(), 0, false, palette);
    auto numbers = std::make_unique<std::array<uint8_t, FramePixels>>();
    // A nonzero fill reveals any pixel that ColourNumbers leaves unwritten.
    numbers->fill(9);
    frame.ColourNumbers(*numbers);
    int wrong = 0;
    for (int i = 0; i < FramePixels; ++i) {
        if ((*numbers)[i] != 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    for (const uint32_t colour : frame.ArgbPalette()) EXPECT_EQ(colour, 0xFF000000u);
}

}  // namespace
}  // namespace host
