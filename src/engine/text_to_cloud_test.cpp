/*
 * Paints pixels into the planes of a test machine, runs TextToCloud and compares the resulting
 * points with coordinates worked out by hand. The function shuffles its result, so clouds of
 * several points are compared after sorting. Each test builds its own TestMachine and sets
 * DrawPage before scanning, since the page is chosen by that global.
 */
#include "engine/text_to_cloud.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "config/settings.h"
#include "engine/test_cloud.h"
#include "fixture/test_machine.h"
#include "screen/screen_state.h"

namespace {

// Paints one pixel straight into the adapter's planes.
void SetPixel(TestMachine& pc, int page, int x, int y, int colour)
{
    // One cell holds the four plane bytes of eight pixels, with plane k in bits 8k to 8k + 7. Rows
    // are 80 cells apart and pages 0x8000.
    uint32_t& cell = pc.Machine().Adapter().Planes()[page * 0x8000 + y * 80 + x / 8];
    const int bit = 7 - x % 8;
    for (int k = 0; k < 4; ++k) {
        const uint32_t mask = 1u << (8 * k + bit);
        cell = (colour >> k & 1) ? (cell | mask) : (cell & ~mask);
    }
}

// Sorting removes the shuffle's order but keeps duplicates, so a point made twice still fails the
// comparison.
std::vector<Point3> Sorted(std::vector<Point3> points)
{
    std::sort(points.begin(), points.end(),
              [](const Point3& a, const Point3& b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); });
    return points;
}

}  // namespace

TEST(TextToCloud, ProgramCallMapsPixelsToPoints)
{
    TestMachine pc;
    DrawPage = 0;
    // The centre pixel maps to the origin: x = (200 - 320 + 120) * 238 = 0 and y = (95 - 65 - 30)
    // * 322 = 0. The next two are the first and last pixels of the scanned area.
    SetPixel(pc, 0, 320, 195, 15);
    SetPixel(pc, 0, 200, 130, 15);
    SetPixel(pc, 0, 399, 224, 15);
    // Outside the scanned columns 200..399 and rows 130..224.
    SetPixel(pc, 0, 199, 150, 15);
    SetPixel(pc, 0, 400, 150, 15);
    SetPixel(pc, 0, 300, 129, 15);
    SetPixel(pc, 0, 300, 225, 15);
    TestCloud cloud(100, {{1, 1, 1}});
    // Left 204 is not a multiple of 8: 204 / 8 = 25, so the scan begins at column 200.
    TextToCloud(*cloud, 204, 130, 200, 95);
    EXPECT_EQ(Sorted(cloud.Points()), Sorted({{0, 0, -2700}, {28560, 20930, -2700}, {-18802, -9338, -2700}}));
}

TEST(TextToCloud, OddColoursAreLit)
{
    TestMachine pc;
    DrawPage = 0;
    // Neighbouring pixels take the colours 0 to 15 in turn, so the x of each point tells which
    // colour produced it.
    for (int colour = 0; colour < 16; ++colour) SetPixel(pc, 0, 200 + colour, 130, colour);
    TestCloud cloud(100);
    TextToCloud(*cloud, 200, 130, 16, 1);
    std::vector<Point3> expected;
    for (int colour = 1; colour < 16; colour += 2) {
        expected.push_back({static_cast<int16_t>((16 - (200 + colour) + 120) * 238), (1 - 0 - 30) * 322, -2700});
    }
    EXPECT_EQ(Sorted(cloud.Points()), Sorted(expected));
}

TEST(TextToCloud, ScansWholeBytesFromLeftDividedBy8)
{
    TestMachine pc;
    DrawPage = 0;
    SetPixel(pc, 0, 203, 130, 1);
    TestCloud cloud(100);
    // The width counts in two ways: 205 / 8 scans 25 byte columns, but x uses the full 205, so
    // (205 - 203 + 120) * 238 = 29036. Pixel 203 lies left of 204 yet shares its byte.
    TextToCloud(*cloud, 204, 130, 205, 95);
    EXPECT_EQ(cloud.Points(), (std::vector<Point3>{{29036, (95 - 30) * 322, -2700}}));

    // A width below 8 scans nothing.
    TextToCloud(*cloud, 200, 130, 7, 95);
    EXPECT_EQ(cloud->Count(), 0);
}

TEST(TextToCloud, ReadsTheDrawPage)
{
    TestMachine pc;
    DrawPage = 1;
    // The pages differ by one column, so reading the wrong one would give x = 0 instead of -238.
    SetPixel(pc, 0, 320, 195, 15);
    SetPixel(pc, 1, 321, 195, 15);
    TestCloud cloud(100);
    TextToCloud(*cloud, 204, 130, 200, 95);
    EXPECT_EQ(cloud.Points(), (std::vector<Point3>{{-238, 0, -2700}}));
}

TEST(TextToCloud, EveryLitPixelShuffledIntoOneCycle)
{
    TestMachine pc;
    DrawPage = 0;
    ChaoticMorph = 0;  // the text cloud is shuffled whatever the setting
    std::vector<Point3> raster;
    // The steps give 14 rows of 16 pixels, all at different coordinates, so a point found at its
    // raster index can't be an equal one from elsewhere.
    for (int y = 130; y < 225; y += 7) {
        for (int x = 200; x < 400; x += 13) {
            SetPixel(pc, 0, x, y, 9);
            raster.push_back({static_cast<int16_t>((320 - x) * 238), static_cast<int16_t>((195 - y) * 322), -2700});
        }
    }
    TestCloud cloud(2000);
    TextToCloud(*cloud, 204, 130, 200, 95);
    const std::vector<Point3> points = cloud.Points();
    ASSERT_EQ(points.size(), raster.size());
    EXPECT_EQ(Sorted(points), Sorted(raster));
    // A permutation that is one single cycle leaves no element in its place.
    for (size_t i = 0; i < points.size(); ++i) EXPECT_NE(points[i], raster[i]) << "point " << i;
}

TEST(TextToCloud, StopsWhenTheCloudIsFull)
{
    TestMachine pc;
    DrawPage = 0;
    // Thirty lit pixels exceed the capacity of 10, so the scan has to end inside this row, at x =
    // 209 and partway through a byte, and never reach the pixel on row 141.
    for (int x = 200; x < 230; ++x) SetPixel(pc, 0, x, 140, 15);
    SetPixel(pc, 0, 200, 141, 15);
    TestCloud cloud(10);
    TextToCloud(*cloud, 204, 130, 200, 95);
    std::vector<Point3> firstTen;
    for (int x = 200; x < 210; ++x)
        firstTen.push_back({static_cast<int16_t>((320 - x) * 238), (195 - 140) * 322, -2700});
    EXPECT_EQ(Sorted(cloud.Points()), Sorted(firstTen));

    // A capacity of 0 and a cloud without a buffer must both come back empty, with no point
    // written.
    TestCloud none(0);
    TextToCloud(*none, 204, 130, 200, 95);
    EXPECT_EQ(none->Count(), 0);
    PointCloud noBuffer;
    TextToCloud(noBuffer, 204, 130, 200, 95);
    EXPECT_EQ(noBuffer.Count(), 0);
}

TEST(TextToCloud, EmptyRectangleGivesAnEmptyCloud)
{
    TestMachine pc;
    DrawPage = 0;
    // The two initial points show that an empty scan replaces the old count instead of leaving it.
    TestCloud cloud(100, {{1, 2, 3}, {4, 5, 6}});
    TextToCloud(*cloud, 204, 130, 200, 95);
    EXPECT_EQ(cloud->Count(), 0);
    TextToCloud(*cloud, 204, 130, 200, 0);
    EXPECT_EQ(cloud->Count(), 0);
}
