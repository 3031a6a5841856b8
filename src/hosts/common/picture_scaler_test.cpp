#include "hosts/common/picture_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace host {
namespace {

// A page of colour numbers with its palette, and its picture at one size.
struct Page {
    std::vector<uint8_t> colours = std::vector<uint8_t>(FramePixels, 0);
    std::array<uint32_t, 16> palette{};
    Page()
    {
        for (uint32_t c = 0; c < 16; ++c) palette[c] = 0xFF000000u | (c * 0x10F0E1u & 0xFFFFFFu);
        palette[0] = 0xFF000000u;
        palette[15] = 0xFFFFFFFFu;
    }
    uint8_t& At(int x, int y) { return colours[static_cast<size_t>(y * FrameWidth + x)]; }
    IndexedFrame Frame() const { return IndexedFrame{colours.data(), palette}; }
};

class Scaled {
public:
    Scaled(int width, int height) : width_(width), height_(height), out_(static_cast<size_t>(width * height), 0)
    {
        scaler_.Resize(width, height);
    }
    void ScaleAll(const Page& page) { ScaleRows(page, 0, height_ - 1); }
    void ScaleRows(const Page& page, int first, int last)
    {
        scaler_.Scale(page.Frame(), first, last, out_.data(), width_);
    }
    PictureRect ScaleChanges(const Page& page, const FrameChanges& changes)
    {
        return scaler_.ScaleChanges(page.Frame(), changes, out_.data(), width_);
    }
    uint32_t At(int x, int y) const { return out_[static_cast<size_t>(y * width_ + x)]; }
    PictureScaler& Scaler() { return scaler_; }
    const std::vector<uint32_t>& Pixels() const { return out_; }

private:
    int width_;
    int height_;
    PictureScaler scaler_;
    std::vector<uint32_t> out_;
};

constexpr uint32_t Black = 0xFF000000u;
constexpr uint32_t White = 0xFFFFFFFFu;

TEST(PictureScaler, AUniformPageStaysUniformAtEverySize)
{
    Page page;
    std::fill(page.colours.begin(), page.colours.end(), uint8_t{5});
    page.palette[5] = 0xFF2A7F15u;
    for (const auto& [w, h] : {std::pair{640, 480}, {1280, 960}, {1440, 1080}, {333, 250}, {2560, 1920}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        Scaled scaled(w, h);
        scaled.ScaleAll(page);
        EXPECT_TRUE(
            std::all_of(scaled.Pixels().begin(), scaled.Pixels().end(), [](uint32_t p) { return p == 0xFF2A7F15u; }));
    }
}

TEST(PictureScaler, ExactMultiplesAreNearestNeighbour)
{
    Page page;
    for (int i = 0; i < FramePixels; ++i)
        page.colours[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 2654435761u >> 28);
    Scaled scaled(1280, 700);
    scaled.ScaleAll(page);
    for (int y = 0; y < 700; y += 7) {
        for (int x = 0; x < 1280; x += 3) {
            ASSERT_EQ(scaled.At(x, y), page.palette[page.At(x / 2, y / 2)]) << x << "," << y;
        }
    }
}

// Each source row must cover the same height on screen and keep full-intensity rows: the
// light of one white row over black, summed down a column, is the same for every row.
TEST(PictureScaler, RowsAreEvenAndCrispAt350To960)
{
    Scaled scaled(1280, 960);
    double lightest = 0;
    double darkest = 1e9;
    for (int row = 0; row < FrameHeight; ++row) {
        Page page;
        std::fill_n(page.colours.begin() + row * FrameWidth, FrameWidth, uint8_t{15});
        scaled.ScaleAll(page);
        double light = 0;
        int fullRows = 0;
        for (int y = 0; y < 960; ++y) {
            const uint32_t blue = scaled.At(100, y) & 0xFF;
            light += blue / 255.0;
            if (blue == 0xFF) ++fullRows;
        }
        lightest = std::max(lightest, light);
        darkest = std::min(darkest, light);
        EXPECT_GE(fullRows, 1) << "row " << row;  // every row shows at full strength
    }
    // 960 / 350 = 2.74 rows each; plain nearest neighbour would give 2 or 3.
    EXPECT_GT(darkest, 2.6);
    EXPECT_LT(lightest, 2.9);
}

TEST(PictureScaler, OnePixelColumnsSurviveShrinkingTo480Rows)
{
    Scaled scaled(640, 480);
    Page page;
    for (int y = 0; y < FrameHeight; ++y) page.At(321, y) = 15;
    scaled.ScaleAll(page);
    for (int y = 0; y < 480; ++y) {
        ASSERT_EQ(scaled.At(321, y), White) << y;
        ASSERT_EQ(scaled.At(320, y), Black) << y;
        ASSERT_EQ(scaled.At(322, y), Black) << y;
    }
}

TEST(PictureScaler, ChangedRowsReachOnlyTheirOutputRows)
{
    for (const auto& [w, h] : {std::pair{640, 480}, {1280, 960}, {1000, 750}}) {
        for (const int row : {0, 1, 100, 174, 348, 349}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " row " << row);
            Scaled before(w, h);
            Page page;
            before.ScaleAll(page);
            std::fill_n(page.colours.begin() + row * FrameWidth, FrameWidth, uint8_t{15});
            Scaled after(w, h);
            after.ScaleAll(page);
            int firstOut = 0;
            int lastOut = 0;
            before.Scaler().OutputRows(row, row, firstOut, lastOut);
            ASSERT_LE(firstOut, lastOut);
            for (int y = 0; y < h; ++y) {
                if (before.At(5, y) != after.At(5, y)) {
                    EXPECT_TRUE(y >= firstOut && y <= lastOut) << "output row " << y;
                }
            }
            // Scaling only those rows over the old picture gives the new picture.
            before.ScaleRows(page, firstOut, lastOut);
            EXPECT_EQ(before.Pixels(), after.Pixels());
        }
    }
}

// Scaling only what changed over the old picture gives the new picture, and the rectangle
// it returns holds every pixel that differs.
TEST(PictureScaler, ScalingTheChangesEqualsScalingTheWholeFrame)
{
    uint32_t seed = 7;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (const auto& [w, h] : {std::pair{640, 480}, {1280, 960}, {800, 600}, {320, 240}, {1023, 767}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        Page page;
        for (int i = 0; i < 3000; ++i) page.colours[next() % FramePixels] = static_cast<uint8_t>(next() >> 28);
        Scaled old(w, h);
        old.ScaleAll(page);
        FrameChanges changes;
        for (int y = 0; y < FrameHeight; ++y) {
            for (int x = 0; x < FrameWidth; ++x) {
                if (next() % 97 != 0 && !(y == 349 && x == 639)) continue;  // the corner always changes
                page.At(x, y) = static_cast<uint8_t>(1 + (next() >> 28) % 15);
                changes.Add(y, x, x);
            }
        }
        Scaled fresh(w, h);
        fresh.ScaleAll(page);
        const PictureRect drawn = old.ScaleChanges(page, changes);
        EXPECT_EQ(old.Pixels(), fresh.Pixels());
        EXPECT_EQ(drawn.x + drawn.width, w);
        EXPECT_EQ(drawn.y + drawn.height, h);
        EXPECT_EQ(old.ScaleChanges(page, FrameChanges{}), PictureRect{});
        // A scaler given no size yet draws nothing.
        EXPECT_EQ(PictureScaler{}.ScaleChanges(page.Frame(), changes, nullptr, 0), PictureRect{});

        // Lone changes far apart in neighbouring rows: a picture row that blends two of them
        // reaches the columns of both.
        FrameChanges lone;
        for (const auto& [x, y] : {std::pair{3, 0}, {630, 1}, {5, 100}, {620, 101}, {300, 102}, {0, 349}}) {
            page.At(x, y) = static_cast<uint8_t>(15 - page.At(x, y) % 15);
            lone.Add(y, x, x);
        }
        old.ScaleChanges(page, lone);
        Scaled loneFresh(w, h);
        loneFresh.ScaleAll(page);
        EXPECT_EQ(old.Pixels(), loneFresh.Pixels());

        // New colours for the same numbers: the changes are drawn in the new colours.
        page.palette[3] = 0xFF123456u;
        page.palette[15] = 0xFF00FF00u;
        changes.AddAll();
        old.ScaleChanges(page, changes);
        Scaled recoloured(w, h);
        recoloured.ScaleAll(page);
        EXPECT_EQ(old.Pixels(), recoloured.Pixels());
    }
}

}  // namespace
}  // namespace host
