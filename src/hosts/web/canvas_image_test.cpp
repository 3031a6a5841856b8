/*
 * Checks the rendered bytes against the frame's own answers: the first test looks up each pixel's
 * colour number in the ARGB palette and compares channel by channel, over noisy planes and several
 * start offsets. The second feeds a text mode the brightest possible input and expects opaque
 * black.
 */
#include "hosts/web/canvas_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace web {
namespace {

TEST(CanvasImage, GivesTheRecorderColoursAsRgbaBytes)
{
    std::vector<uint32_t> planes(0x10000);
    uint32_t x = 99;
    for (uint32_t& cell : planes) {
        // The fixed seed and wrapping unsigned arithmetic give the same noise on every run.
        x = x * 1664525u + 1013904223u;
        cell = x;
    }
    std::array<host::Rgb6, 16> palette{};
    for (int c = 0; c < 16; ++c)
        palette[c] =
            host::Rgb6{static_cast<uint8_t>(63 - c), static_cast<uint8_t>(c * 4), static_cast<uint8_t>(c | 32)};
    // 0xFF00 leaves 256 cells before the end of planes, too few for a whole picture, so that frame
    // must carry on past the end.
    for (const uint16_t start : {uint16_t{0}, uint16_t{0x8000}, uint16_t{0xFF00}}) {
        SCOPED_TRACE(start);
        const host::Frame frame(planes.data(), start, true, palette);
        std::vector<uint8_t> colours(host::FramePixels);
        frame.ColourNumbers(std::span<uint8_t, host::FramePixels>(colours.data(), host::FramePixels));
        const std::array<uint32_t, 16> argb = frame.ArgbPalette();
        CanvasImage image;
        const uint8_t* rgba = image.Render(frame);
        // Mismatches are counted so that a broken render reports one failure per start, not one
        // per pixel.
        int wrong = 0;
        for (int i = 0; i < host::FramePixels; ++i) {
            const uint32_t expected = argb[colours[static_cast<size_t>(i)]];
            const uint8_t* p = rgba + 4 * i;
            if (p[0] != ((expected >> 16) & 0xFF) || p[1] != ((expected >> 8) & 0xFF) || p[2] != (expected & 0xFF) ||
                p[3] != 0xFF)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(CanvasImage, ATextModeIsBlack)
{
    std::vector<uint32_t> planes(0x10000, 0xFFFFFFFFu);
    std::array<host::Rgb6, 16> palette{};
    palette.fill(host::Rgb6{63, 63, 63});
    CanvasImage image;
    const uint8_t* rgba = image.Render(host::Frame(planes.data(), 0, false, palette));
    int lit = 0;
    for (int i = 0; i < host::FramePixels; ++i) {
        if (rgba[4 * i] || rgba[4 * i + 1] || rgba[4 * i + 2] || rgba[4 * i + 3] != 0xFF) ++lit;
    }
    EXPECT_EQ(lit, 0);
}

}  // namespace
}  // namespace web
