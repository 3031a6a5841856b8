/*
 * Drives one PageMirror through a series of frames and checks it against a conversion of the whole
 * page. The mirror carries its state from step to step, as does the test's own record of the
 * colours last shown, so the order of the steps decides which kind of change each one tests.
 */
#include "hosts/common/page_mirror.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace host {
namespace {

std::array<uint32_t, 16> Argb(const std::array<Rgb6, 16>& palette)
{
    std::array<uint32_t, 16> argb{};
    for (size_t c = 0; c < 16; ++c) {
        argb[c] = 0xFF000000u | uint32_t{Expand6(palette[c].red)} << 16 | uint32_t{Expand6(palette[c].green)} << 8 |
                  Expand6(palette[c].blue);
    }
    return argb;
}

// Both ends of a span belong to it.
bool Covered(const FrameChanges& changes, int y, int x)
{
    for (const FrameChanges::Span& span : changes.Row(y)) {
        if (x >= span.first && x <= span.last) return true;
    }
    return false;
}

// Against the whole-page conversion: after every step the mirror holds the page's colour
// numbers, and every pixel whose shown colour changed lies in a changed span.
TEST(PageMirror, HoldsThePageAndFindsEveryPixelThatLooksDifferent)
{
    std::vector<uint32_t> planes(0x10000, 0);
    std::mt19937 random(7);
    for (uint32_t& cell : planes) cell = random() & random();  // sparse, like points
    std::array<Rgb6, 16> palette{};
    for (uint8_t c = 0; c < 16; ++c) palette[c] = Rgb6{static_cast<uint8_t>(c * 4), static_cast<uint8_t>(c), 9};

    PageMirror mirror;
    FrameChanges changes;
    std::vector<uint8_t> expected(FramePixels);
    std::vector<uint32_t> shownBefore(FramePixels, 0xFF000000u);
    bool first = true;
    struct Step {
        const char* what;
        uint16_t start;
        bool graphics;
    };
    // Each step is judged against the one before: the recolour keeps the start at 0x8000, so only
    // the palette differs. The last start is 256 cells before the end of the 0x10000 in planes, so
    // that page continues from their beginning.
    const Step steps[] = {
        {"first frame", 0x0000, true},    {"a few cells", 0x0000, true},      {"the other page", 0x8000, true},
        {"a recolour", 0x8000, true},     {"nothing", 0x8000, true},          {"a text mode", 0x8000, false},
        {"graphics again", 0x0000, true}, {"a wrapping start", 0xFF00, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const std::string what = step.what;
        if (what == "a few cells") {
            // Flips the same bit in all four bytes of a cell. A cell picked twice may end up
            // unchanged, which does no harm, as only visible differences are checked.
            for (int i = 0; i < 40; ++i) planes[random() % 28000] ^= 0x01010101u << (random() % 8);
        } else if (what == "a recolour") {
            palette[3] = Rgb6{63, 0, 0};
        }
        const Frame frame(planes.data(), step.start, step.graphics, palette);
        mirror.Update(frame, Argb(palette), changes);
        frame.ColourNumbers(std::span<uint8_t, FramePixels>(expected.data(), FramePixels));
        ASSERT_EQ(std::vector<uint8_t>(mirror.Colours(), mirror.Colours() + FramePixels), expected);
        const std::array<uint32_t, 16> argb = step.graphics ? Argb(palette) : std::array<uint32_t, 16>{};
        int missed = 0;
        for (int y = 0; y < FrameHeight; ++y) {
            for (int x = 0; x < FrameWidth; ++x) {
                const size_t at = static_cast<size_t>(y) * FrameWidth + x;
                // In the text step this is the palette that Update has just stored.
                const uint32_t shown = step.graphics ? argb[expected[at]] : mirror.Palette()[expected[at]];
                // Only misses count: a span may cover pixels that look the same.
                if ((first || shown != shownBefore[at]) && !Covered(changes, y, x)) ++missed;
                shownBefore[at] = shown;
            }
        }
        EXPECT_EQ(missed, 0);
        if (what == "nothing") {
            // Same cells and same palette, so here even a needless span is an error.
            EXPECT_TRUE(changes.Empty());
        }
        first = false;
    }
}

}  // namespace
}  // namespace host
