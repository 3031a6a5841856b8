/*
 * PlotCloud runs here against an emulated machine, and the tests read back pixels, raw plane
 * memory, port writes and controller registers. Each test builds a TestMachine first and then sets
 * the globals PlotCloud reads, VgaPresent and DrawPage. Most points go through PlotOne, and
 * LitPixels and Lit produce lists in the same order so that a whole page can be compared with the
 * expected pixels at once. The last test compares the rotating overload with RotateCloud followed
 * by a plain plot.
 */
#include "engine/plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "engine/rotation.h"
#include "engine/test_cloud.h"
#include "fixture/test_machine.h"
#include "screen/screen_state.h"

namespace {

using Pixel = std::pair<int, int>;

// Every non-zero pixel of a page, with its colour.
std::vector<std::pair<Pixel, int>> LitPixels(TestMachine& pc, int page)
{
    // The scan goes row by row and left to right, so the list comes out sorted by y, then x. Lit
    // has to sort the same way for the two to compare equal.
    std::vector<std::pair<Pixel, int>> lit;
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (const int colour = pc.Pixel(page, x, y)) lit.push_back({{x, y}, colour});
        }
    }
    return lit;
}

std::vector<std::pair<Pixel, int>> Lit(std::initializer_list<Pixel> pixels, int colour)
{
    std::vector<std::pair<Pixel, int>> lit;
    for (const Pixel& p : pixels) lit.push_back({p, colour});
    // Pairs compare x first, so the key swaps them: (321,175) must come before (320,176), as
    // LitPixels finds them.
    std::sort(lit.begin(), lit.end(), [](const auto& a, const auto& b) {
        return std::pair(a.first.second, a.first.first) < std::pair(b.first.second, b.first.first);
    });
    return lit;
}

// With the default distance, a point at z = 0 has u = 32768, so D = 161 + 81 = 242 across and 242
// + 80 = 322 down; the expected positions below follow from these.
void PlotOne(Point3 p, uint8_t baseColour = 14, int16_t centreX = 320, int16_t centreY = 175, uint16_t distance = 161,
             PointSize size = PointSize::Pixel)
{
    TestCloud cloud(1, {p});
    PlotCloud(centreX, centreY, *cloud, distance, baseColour, size);
}

}  // namespace

TEST(PlotCloud, ColourFallsWithDepthClass)
{
    struct Case {
        int16_t z;
        uint8_t baseColour;
        int colour;
    };
    // The cases sit on both sides of a class boundary. z = -23407 gives u = 9361, class 0 and
    // colour 14, while one more gives 9362, class 1 and colour 13; z = 32766 gives u = 65534 = 7 *
    // 9362, the first depth of class 7. With base 18, z = -2700 is in class 3, hence 15.
    for (const Case c :
         {Case{-32768, 14, 14}, Case{-23407, 14, 14}, Case{-23406, 14, 13}, Case{0, 14, 11}, Case{32765, 14, 8},
          Case{32766, 14, 7}, Case{32767, 14, 7}, Case{-2700, 18, 15}, Case{-2700, 15, 12}}) {
        SCOPED_TRACE(testing::Message() << "z=" << c.z << " base " << int{c.baseColour});
        TestMachine pc;
        VgaPresent = 8;
        DrawPage = 0;
        // With x and y zero the point lands on the centre whatever its depth, so only the colour
        // varies.
        PlotOne({0, 0, c.z}, c.baseColour);
        EXPECT_EQ(pc.Pixel(0, 320, 175), c.colour);
    }
}

TEST(PlotCloud, WithoutVgaEveryPointIsColour15)
{
    // VgaPresent is not set here, so the test relies on its being zero once the machine is built.
    TestMachine pc;
    DrawPage = 0;
    TestCloud cloud(3, {{0, 0, -32768}, {-1000, 1000, 0}, {5000, 5000, 32767}});
    PlotCloud(320, 175, *cloud, 161, 14, PointSize::Pixel);
    for (const auto& [pixel, colour] : LitPixels(pc, 0)) EXPECT_EQ(colour, 15);
    // The loop above would also pass on a blank page, so two points are checked by position. The
    // second is at 320 + 1000 / 242 = 324 and 175 - 1000 / 322 = 172.
    EXPECT_EQ(pc.Pixel(0, 320, 175), 15);
    EXPECT_EQ(pc.Pixel(0, 324, 172), 15);
}

TEST(PlotCloud, PixelShapes)
{
    struct Case {
        Point3 p;
        bool big;
        std::vector<std::pair<Pixel, int>> lit;
    };
    // At z = -32768, D is 161 across and 161 + 53 = 214 down. So x = 32767 moves 203 columns left
    // to 117, and y = 32767 moves 153 rows up to 22. The x of -7 * 161 moves exactly 7 columns
    // right, to the last pixel of a byte.
    const Case cases[] = {
        // Near from z = -2769 on: two pixels wide.
        {{0, 0, -2768}, false, Lit({{320, 175}}, 11)},
        {{0, 0, -2769}, false, Lit({{320, 175}, {321, 175}}, 11)},
        {{0, 0, -32768}, false, Lit({{320, 175}, {321, 175}}, 14)},
        {{32767, 0, -32768}, false, Lit({{117, 175}, {118, 175}}, 14)},
        {{0, 32767, -32768}, false, Lit({{320, 22}, {321, 22}}, 14)},
        {{-1000, 1000, 0}, false, Lit({{324, 172}}, 11)},
        // sx = 327: the second pixel is bit 7 of the next byte.
        {{-7 * 161, 0, -32768}, false, Lit({{327, 175}, {328, 175}}, 14)},
        // Big pixels add the row below.
        {{-1000, 1000, 0}, true, Lit({{324, 172}, {324, 173}}, 11)},
        {{0, 0, -32768}, true, Lit({{320, 175}, {321, 175}, {320, 176}, {321, 176}}, 14)},
        {{-7 * 161, 0, -32768}, true, Lit({{327, 175}, {328, 175}, {327, 176}, {328, 176}}, 14)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << c.p.x << "," << c.p.y << "," << c.p.z << " big " << c.big);
        TestMachine pc;
        VgaPresent = 8;
        DrawPage = 0;
        PlotOne(c.p, 14, 320, 175, 161, c.big ? PointSize::BigPixel : PointSize::Pixel);
        // Comparing the whole page also catches pixels lit beside the expected ones.
        EXPECT_EQ(LitPixels(pc, 0), c.lit);
        EXPECT_TRUE(LitPixels(pc, 1).empty());
    }
}

TEST(PlotCloud, DrawsIntoTheHiddenPageOnly)
{
    TestMachine pc;
    VgaPresent = 8;
    DrawPage = 1;
    PlotOne({0, 0, 0});
    EXPECT_EQ(LitPixels(pc, 1), Lit({{320, 175}}, 11));
    EXPECT_TRUE(LitPixels(pc, 0).empty());
}

TEST(PlotCloud, KeepsTheOtherPixelsOfEachByteAndTheLaterPointWins)
{
    TestMachine pc;
    VgaPresent = 8;
    DrawPage = 0;
    // Byte 175 * 80 + 40 (pixels 320..327) all colour 15, written whole.
    WriteByte(Segment::Page0, 175 * 80 + 40, 0xFF);
    // The points land on 320 (near, so 321 too), on 323 with D = 242, and on 323 again with D =
    // 161 + 163 = 324. The last has u = 65535, class 7, so its colour 7 replaces 11.
    TestCloud cloud(3, {{0, 0, -32768}, {-3 * 242, 0, 0}, {-3 * 324, 0, 32767}});
    PlotCloud(320, 175, *cloud, 161, 14, PointSize::Pixel);
    const int expected[8] = {14, 14, 15, 7, 15, 15, 15, 15};  // pixel 323: 11, then 7 over it
    for (int i = 0; i < 8; ++i) EXPECT_EQ(pc.Pixel(0, 320 + i, 175), expected[i]) << "pixel " << 320 + i;
}

TEST(PlotCloud, ProgramsTheGraphicsControllerPerPoint)
{
    TestMachine pc;
    VgaPresent = 8;
    DrawPage = 0;
    TestCloud cloud(2, {{0, 0, 0}, {-7 * 161, 0, -32768}});
    // Tracing starts after the machine is set up, so the list holds only the writes of PlotCloud.
    pc.Machine().StartTrace();
    PlotCloud(320, 175, *cloud, 161, 14, PointSize::Pixel);
    using Access = pc::PortAccess;
    const auto out = [](uint16_t value) { return Access{Access::Kind::OutW, Port::GcIndex, value}; };
    // The low byte of each word is the register index and the high byte its value. The second
    // point starts at pixel 327, so it needs mask 01h in one byte and 80h in the next; Set/Reset
    // keeps colour 14 between them and is not written again.
    EXPECT_EQ(pc.PortTrace(), (std::vector<Access>{out(0x0005), out(0x0F01),  // Mode, Enable Set/Reset
                                                   out(0x0B00), out(0x8008),  // colour 11, pixel 320
                                                   out(0x0E00), out(0x0108),  // colour 14, pixels 327..
                                                   out(0x8008)}));            // ..and 328
    const pc::Ega& ega = pc.Machine().Adapter();
    EXPECT_EQ(ega.GcRegister(Gc::Mode), 0x00);
    EXPECT_EQ(ega.GcRegister(Gc::EnableSetReset), 0x0F);
    EXPECT_EQ(ega.GcRegister(Gc::SetReset), 14);
    EXPECT_EQ(ega.GcRegister(Gc::BitMask), 0x80);
}

TEST(PlotCloud, PointsOffThePageAreNotDrawn)
{
    struct Case {
        const char* what;
        Point3 p;
        int16_t centreX, centreY;
        uint16_t distance;
        bool big;
    };
    // Some of these would look valid in 16-bit arithmetic. Column 639 on row -1 has offset -80 +
    // 79 = -1, which wraps to 65535, and distance 65535 plus step 163 wraps to a divisor of 162.
    // Distance 32768 - 81 with z = 0 gives a divisor of exactly 32768, the first one refused.
    const Case cases[] = {
        {"sx -1", {0, 0, 0}, -1, 175, 161, false},
        {"sx 640", {0, 0, 0}, 640, 175, 161, false},
        {"sy -1", {0, 0, 0}, 320, -1, 161, false},
        {"sy 350", {0, 0, 0}, 320, 350, 161, false},
        {"offset past 64 KiB", {0, 0, 0}, 639, -1, 161, false},
        {"near point on column 639", {0, 0, -32768}, 639, 175, 161, false},
        {"big pixel on row 349", {0, 0, 0}, 320, 349, 161, true},
        {"divisor 0", {0, 0, -32768}, 320, 175, 0, false},
        {"divisor 32768", {0, 0, 0}, 320, 175, 32768 - 81, false},
        {"divisor above 32768", {0, 0, 32767}, 320, 175, 65535, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestMachine pc;
        VgaPresent = 8;
        DrawPage = 0;
        PlotOne(c.p, 14, c.centreX, c.centreY, c.distance, c.big ? PointSize::BigPixel : PointSize::Pixel);
        // All 65536 cells are checked, not just the visible pixels, since a wrapped offset could
        // write outside both pages.
        const uint32_t* planes = pc.Machine().Adapter().Planes();
        EXPECT_TRUE(std::all_of(planes, planes + 0x10000, [](uint32_t cell) { return cell == 0; }));
    }
    // The last column and row themselves are drawn.
    TestMachine pc;
    VgaPresent = 8;
    DrawPage = 0;
    PlotOne({0, 0, 0}, 14, 639, 349);
    PlotOne({0, 0, -32768}, 14, 638, 0);
    PlotOne({0, 0, 0}, 14, 0, 349);
    // Two far points light one pixel each and the near one at column 638 lights two, 638 and 639.
    EXPECT_EQ(LitPixels(pc, 0).size(), 4u);
    EXPECT_EQ(pc.Pixel(0, 639, 349), 11);
    EXPECT_EQ(pc.Pixel(0, 0, 349), 11);
    EXPECT_EQ(pc.Pixel(0, 638, 0), 14);
    EXPECT_EQ(pc.Pixel(0, 639, 0), 14);
}

TEST(PlotCloud, EmptyCloudDrawsNothing)
{
    TestMachine pc;
    VgaPresent = 8;
    DrawPage = 0;
    // The cloud has room for four points but none are counted, so no block is loaded.
    TestCloud cloud(4);
    PlotCloud(320, 175, *cloud, 161, 14, PointSize::Pixel);
    const uint32_t* planes = pc.Machine().Adapter().Planes();
    EXPECT_TRUE(std::all_of(planes, planes + 0x10000, [](uint32_t cell) { return cell == 0; }));
}

TEST(PlotCloud, TurnedInOnePassAsRotatedThenPlotted)
{
    struct Case {
        uint16_t count;
        int16_t angle1, angle2, angle3;
        uint16_t distance;
        PointSize size;
    };
    // The fixed seed makes every run use the same points.
    std::mt19937 random(11);
    // The counts surround the block size of 16: 15 is one short block, 17 a full block and a
    // single point, and 2049 is 128 blocks and one point, more than one batch can hold. 10922
    // points take 65534 bytes, the most that stay within 64 KiB.
    for (const Case c : {Case{0, 10, 20, 30, 161, PointSize::Pixel}, Case{1, 0, 0, 0, 161, PointSize::Pixel},
                         Case{15, 90, 0, 0, 300, PointSize::BigPixel}, Case{16, 359, 1, 180, 8140, PointSize::Pixel},
                         Case{17, 45, 45, 45, 161, PointSize::BigPixel}, Case{2049, 7, 300, 123, 500, PointSize::Pixel},
                         Case{10922, 271, 89, 3, 161, PointSize::Pixel}}) {
        SCOPED_TRACE(testing::Message() << c.count << " points, angles " << c.angle1 << "," << c.angle2 << ","
                                        << c.angle3);
        TestCloud source(c.count);
        // Assigning points by index leaves the count word alone, so it is set separately.
        source->SetCount(c.count);
        for (uint16_t i = 0; i < c.count; ++i) {
            (*source)[i] =
                Point3{static_cast<int16_t>(random()), static_cast<int16_t>(random()), static_cast<int16_t>(random())};
        }
        // Each way of plotting gets its own machine, returned so that its adapter is still there
        // for the comparison. The globals are set again after each machine is built.
        const auto plot = [&](bool fused) {
            auto pc = std::make_unique<TestMachine>();
            VgaPresent = 8;
            DrawPage = 1;
            if (fused) {
                PlotCloud(320, 175, *source, Rotation(c.angle1, c.angle2, c.angle3), c.distance, 14, c.size);
            } else {
                TestCloud rotated(c.count);
                RotateCloud(*source, *rotated, c.angle1, c.angle2, c.angle3);
                PlotCloud(320, 175, *rotated, c.distance, 14, c.size);
            }
            return pc;
        };
        const auto separate = plot(false);
        const auto fused = plot(true);
        const pc::Ega& a = fused->Machine().Adapter();
        const pc::Ega& e = separate->Machine().Adapter();
        EXPECT_TRUE(std::equal(a.Planes(), a.Planes() + 0x10000, e.Planes()));
        // The latches hold the last byte read, so they also show that both ways ended on the same
        // access.
        EXPECT_EQ(a.Latches(), e.Latches());
        for (uint8_t index = 0; index < 16; ++index) EXPECT_EQ(a.GcRegister(index), e.GcRegister(index));
    }
}
