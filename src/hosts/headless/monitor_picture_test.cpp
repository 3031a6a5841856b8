#include "hosts/headless/monitor_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace host {
namespace {

TEST(MonitorSourceRow, RepeatsEveryPageRowOnceOrTwiceIn480Rows)
{
    std::vector<int> repeats(FrameHeight, 0);
    int previous = 0;
    for (int row = 0; row < 480; ++row) {
        const int source = MonitorSourceRow(row, 480);
        ASSERT_GE(source, previous);
        ASSERT_LE(source, previous + 1);
        ++repeats[static_cast<size_t>(source)];
        previous = source;
    }
    EXPECT_EQ(MonitorSourceRow(0, 480), 0);
    EXPECT_EQ(MonitorSourceRow(479, 480), 349);
    EXPECT_EQ(std::count(repeats.begin(), repeats.end(), 1), 350 - 130);
    EXPECT_EQ(std::count(repeats.begin(), repeats.end(), 2), 130);
    EXPECT_EQ(MonitorSourceRow(0, 350), 0);
    EXPECT_EQ(MonitorSourceRow(349, 350), 349);
}

TEST(FitMonitor, TheLargest4To3PictureCentred)
{
    struct Case {
        int width, height;
        int x, y, pictureWidth, pictureHeight;
    };
    for (const Case c :
         {Case{1280, 960, 0, 0, 1280, 960}, Case{1920, 1080, 240, 0, 1440, 1080}, Case{640, 640, 0, 80, 640, 480}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const MonitorRect rect = FitMonitor(c.width, c.height);
        EXPECT_EQ(rect.x, c.x);
        EXPECT_EQ(rect.y, c.y);
        EXPECT_EQ(rect.width, c.pictureWidth);
        EXPECT_EQ(rect.height, c.pictureHeight);
    }
}

TEST(MonitorScaler, KeepsEachPageRowOneHeightAndBlendsOnlyAtItsEdges)
{
    // Page rows of alternating colour numbers 1 and 2; columns all alike.
    std::vector<uint8_t> page(FramePixels);
    for (int y = 0; y < FrameHeight; ++y) {
        std::fill_n(page.begin() + y * FrameWidth, FrameWidth, static_cast<uint8_t>(1 + y % 2));
    }
    std::array<uint32_t, 16> argb{};
    argb.fill(0xFF000000u);
    argb[1] = 0xFFFF0000u;
    argb[2] = 0xFF0000FFu;
    MonitorScaler scaler(1440, 1080);  // a 4:3 picture, no bars
    std::vector<uint32_t> out(1440u * 1080u, 0);
    scaler.Scale(page.data(), argb, out.data(), 1440);
    // Each page row is 1080 / 350 = 3.09 rows high: two or three rows of its own colour,
    // then at most one row that blends it with the next.
    int pureRun = 0;
    int blended = 0;
    for (int y = 0; y < 1080; ++y) {
        const uint32_t colour = out[static_cast<size_t>(y) * 1440];
        ASSERT_EQ(std::count(out.begin() + y * 1440, out.begin() + (y + 1) * 1440, colour), 1440) << y;
        const bool pure = colour == argb[1] || colour == argb[2];
        const bool sameAsAbove = y > 0 && colour == out[static_cast<size_t>(y - 1) * 1440];
        if (pure && sameAsAbove) {
            ++pureRun;
            continue;
        }
        if (y > 0 && pureRun > 0) {
            EXPECT_GE(pureRun, 2) << y;
            EXPECT_LE(pureRun, 3) << y;
        }
        pureRun = pure ? 1 : 0;
        if (!pure) {
            EXPECT_TRUE(y == 0 || out[static_cast<size_t>(y - 1) * 1440] == argb[1] ||
                        out[static_cast<size_t>(y - 1) * 1440] == argb[2])
                << "two blended rows at " << y;
            ++blended;
        }
    }
    EXPECT_GT(blended, 0);
    // Letterboxed: black beside the picture.
    MonitorScaler wide(1920, 1080);
    std::vector<uint32_t> frame(1920u * 1080u, 0);
    wide.Scale(page.data(), argb, frame.data(), 1920);
    EXPECT_EQ(frame[500 * 1920 + 239], 0xFF000000u);
    EXPECT_EQ(frame[500 * 1920 + 1920 - 240], 0xFF000000u);
    EXPECT_NE(frame[500 * 1920 + 240], 0xFF000000u);
    EXPECT_NE(frame[500 * 1920 + 1920 - 241], 0xFF000000u);
}

}  // namespace
}  // namespace host
