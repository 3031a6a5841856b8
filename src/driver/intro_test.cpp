#include "driver/intro.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <tuple>
#include <vector>

#include "devices/printscreen.h"
#include "driver/intro_text.h"
#include "driver/show_state.h"
#include "driver/show_test_support.h"
#include "screen/display.h"
#include "screen/screen_state.h"
#include "screen/text.h"
#include "support/dac_levels.h"

namespace {

using show_test::Named;
using show_test::ShowMachine;

constexpr uint64_t Ms = 1000;
constexpr uint8_t TextEntry = 63;  // DAC entry of colour 15

host::NullHost& HostOf(ShowMachine& show) { return static_cast<host::NullHost&>(show.Machine().Host()); }

void QueueAt(ShowMachine& show, uint64_t atMicros, host::InputEvent::Kind kind)
{
    const bool key = kind == host::InputEvent::Kind::Key;
    HostOf(show).Queue(atMicros, key ? host::KeyEvent('k', 0) : host::SignalEvent(kind));
}

std::vector<int> Joined(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> all;
    for (const std::vector<int>& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

void Sort(std::vector<Point3>& points)
{
    std::sort(points.begin(), points.end(),
              [](const Point3& a, const Point3& b) { return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z); });
}

// The points that the intro's lines make: each lit pixel of the scan rectangle, with the
// lines drawn on the otherwise untouched page 1.
std::vector<Point3> TextPoints(ShowMachine& show)
{
    for (const IntroLine& line : IntroLines) DrawText(line.x, line.y, 15, 1, line.text);
    std::vector<Point3> points;
    for (int row = 130; row <= 224; ++row) {
        for (int column = 200; column <= 399; ++column) {
            if ((show.Machine().Pixel(1, column, row) & 1) == 0) continue;
            points.push_back(Point3{static_cast<int16_t>((200 - column + 120) * 238),
                                    static_cast<int16_t>((95 - (row - 130) - 30) * 322), -2700});
        }
    }
    Sort(points);
    return points;
}

std::vector<Point3> CloudPoints(const PointCloud& cloud)
{
    std::vector<Point3> points(cloud.Points(), cloud.Points() + cloud.Size());
    Sort(points);
    return points;
}

}  // namespace

TEST(IntroText, EveryLineLiesInsideTheScanRectangleRoughlyCentred)
{
    TestMachine pc;
    for (const IntroLine& line : IntroLines) {
        SCOPED_TRACE(line.text);
        const int width = TextWidth(line.text);
        EXPECT_GE(line.x, 200);
        EXPECT_LE(line.x + width, 400);
        EXPECT_GE(line.y, IntroScanTop);
        EXPECT_LE(line.y + 11, IntroScanTop + IntroScanHeight);
        EXPECT_LE(std::abs(2 * line.x + width - 2 * 311), 2 * 8);
    }
}

TEST(RunIntro, TurnsTheTextIntoTheFirstCloudAndLeavesTheShowItsStart)
{
    for (const uint8_t bigPixels : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "BigPixels " << int{bigPixels});
        // The first object, the last one, has fewer points than the text: the text is the cloud.
        ShowMachine show({Named("Cube", 3000, 1), Named("Ring", 1000, 2)});
        BigPixels = bigPixels;
        show.Machine().StartTrace();
        const uint64_t start = HostOf(show).NowMicros();
        RunIntro();

        // Without input: the fade-in's 63 steps of 5 ms, a little over five seconds, and a
        // fade-out without waits.
        const uint64_t took = HostOf(show).NowMicros() - start;
        EXPECT_GE(took, (315 + 5000) * Ms);
        EXPECT_LE(took, (315 + 5000 + 5) * Ms);
        EXPECT_EQ(GreyLevels(show.Machine().PortTrace(), TextEntry),
                  Joined({{0}, LevelRange(0, 62), LevelRange(63, 40), {63}}));

        EXPECT_EQ(FramesLeft, 80);
        EXPECT_EQ(CameraDistance, 21);
        EXPECT_EQ(DrawPage, 1);
        EXPECT_EQ(BigPixels, bigPixels);

        // The cloud is the text, one point per lit pixel; on page 0 only the cloud is left,
        // in single pixels of colour 12 (grey 40, the level the fade-out ended on).
        EXPECT_EQ(CloudPoints(CurrentCloud), TextPoints(show));
        int lit = 0;
        for (int y = 0; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) {
                const uint8_t c = show.Machine().Pixel(0, x, y);
                if (c == 0) continue;
                ++lit;
                EXPECT_EQ(c, 12) << x << "," << y;
                EXPECT_TRUE(y >= 105 && y <= 208) << x << "," << y;
            }
        }
        EXPECT_GT(lit, 0);
        EXPECT_LE(lit, CurrentCloud.Size());
    }
}

TEST(RunIntro, ATextCloudSmallerThanTheFirstObjectRepeatsItsPointsUpToTheObjectsCount)
{
    struct Case {
        const char* what;
        int firstObjectPoints;
        bool extended;
    };
    for (const Case c : {Case{"more points than the text", 2500, true}, Case{"fewer points", 900, false}}) {
        SCOPED_TRACE(c.what);
        ShowMachine show({Named("Large", 3000, 1), Named("First", c.firstObjectPoints, 2)});
        RunIntro();
        const std::vector<Point3> text = TextPoints(show);
        ASSERT_LT(text.size(), 2500u);
        ASSERT_GT(text.size(), 900u);
        const size_t n = text.size();
        ASSERT_EQ(CurrentCloud.Size(), c.extended ? c.firstObjectPoints : n);
        const std::vector<Point3> made(CurrentCloud.Points(), CurrentCloud.Points() + n);
        std::vector<Point3> sorted = made;
        Sort(sorted);
        EXPECT_EQ(sorted, text);
        for (size_t k = n; k < CurrentCloud.Size(); ++k) ASSERT_EQ(CurrentCloud[k], made[k % n]) << k;
    }
}

TEST(RunIntro, AKeyOrPrintScreenCutsItShort)
{
    struct Case {
        const char* name;
        host::InputEvent::Kind kind;
        uint64_t atMs;            // after the intro starts
        std::vector<int> levels;  // written to DAC entry 63
        uint64_t endMs;
        uint8_t printScreen;  // PrintScreenPressed afterwards
    };
    using Kind = host::InputEvent::Kind;
    const Case cases[] = {
        // The wait ends at once and takes the key; the fade-out runs in full.
        {"a key during the wait", Kind::Key, 1000, Joined({{0}, LevelRange(0, 62), LevelRange(63, 40), {63}}), 1000, 0},
        // The fade-in stops after its step at 100 ms: levels 0 to 19 (the twentieth step
        // waits from 95 to 100 ms).
        {"a key during the fade-in", Kind::Key, 98, Joined({{0}, LevelRange(0, 19), LevelRange(63, 40), {63}}), 100, 0},
        // PrintScreen also stops the fade-out after its first step, and stays set.
        {"PrintScreen", Kind::PrintScreen, 2000, Joined({{0}, LevelRange(0, 62), {63}, {63}}), 2000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowMachine show({Named("Cube", 3000, 1)});
        show.Machine().StartTrace();
        const uint64_t start = HostOf(show).NowMicros();
        QueueAt(show, start + c.atMs * Ms, c.kind);
        RunIntro();
        EXPECT_EQ(HostOf(show).NowMicros() - start, c.endMs * Ms);
        EXPECT_EQ(GreyLevels(show.Machine().PortTrace(), TextEntry), c.levels);
        EXPECT_EQ(show.Machine().Keyboard().Count(), 0);
        EXPECT_EQ(PrintScreenPressed, c.printScreen);
        EXPECT_EQ(DrawPage, 1);
        EXPECT_GT(CurrentCloud.Size(), 0);
    }
}

TEST(RunIntro, ATextCloudLargerThanTheBuffersStopsAtTheirCapacity)
{
    ShowMachine show({Named("Small", 100, 1)});
    RunIntro();
    ASSERT_EQ(CurrentCloud.Capacity(), 100);
    EXPECT_EQ(CurrentCloud.Count(), 100);
    // The scan runs top row first, so what fits is the title's top rows.
    for (uint16_t i = 0; i < CurrentCloud.Size(); ++i) EXPECT_GE(CurrentCloud[i].y, (65 - 10) * 322);
}

TEST(RunIntro, TheShowsFirstMorphStartsFromTheText)
{
    ShowMachine show({Named("Cube", 3000, 1)});
    RunIntro();
    const std::vector<Point3> text = CloudPoints(CurrentCloud);
    RunFrame();
    EXPECT_EQ(FramesLeft, 79);
    EXPECT_TRUE(Morphing);
    EXPECT_NE(CloudPoints(CurrentCloud), text);  // one step of 80 toward the object
}
