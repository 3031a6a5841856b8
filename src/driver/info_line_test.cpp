#include "driver/info_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/show_state.h"
#include "fixture/test_machine.h"
#include "library/library_state.h"
#include "pc/pc.h"
#include "screen/display.h"
#include "screen/screen_state.h"
#include "screen/text.h"

namespace {

constexpr int LineTop = 338;
constexpr int LineRows = 12;
constexpr uint8_t Behind = 5;  // what the line's rows held before

// Rows 338-349 of a page.
std::vector<uint8_t> Line(TestMachine& pc, int page)
{
    std::vector<uint8_t> pixels;
    for (int y = LineTop; y < LineTop + LineRows; ++y) {
        for (int x = 0; x < 640; ++x) pixels.push_back(pc.Pixel(page, x, y));
    }
    return pixels;
}

// Colour `colour` into rows 338-349 of both pages, all columns.
void FillLines(uint8_t colour)
{
    for (uint8_t page = 0; page <= 1; ++page) {
        OutB(Port::SeqIndex, Seq::MapMask);
        OutB(Port::SeqData, 0x0F);
        FillRect(0, LineTop, 640, LineRows, 0x00, page);
        OutB(Port::SeqData, colour);
        FillRect(0, LineTop, 640, LineRows, 0xFF, page);
    }
}

struct Field {
    uint16_t left, right;  // pixel columns cleared
    uint16_t x;            // where the text starts
    std::string text;
};

}  // namespace

TEST(DrawInfoLine, ClearsEachFieldAndWritesItsValue)
{
    struct Case {
        const char* name;
        const char* objectName;
        uint16_t points;
        int16_t angles[3];
        uint16_t framesLeft;
        uint8_t page;
        std::vector<std::string> texts;  // name, points, three angles, frames left
    };
    const Case cases[] = {
        {"padded values", "Cube", 40, {5, 90, 359}, 80, 1, {"Cube", "0040", "005", "090", "359", "080"}},
        {"an unnamed object", "", 1800, {0, 0, 0}, 100, 0, {"none", "1800", "000", "000", "000", "100"}},
        {"values wider than their fields",
         "A rather long object name",
         12345,
         {7, 0, 12},
         1000,
         1,
         {"A rather long object name", "12345", "007", "000", "012", "1000"}},
    };
    std::vector<uint8_t> block(PointCloud::BytesFor(12345));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMachine pc;
        SetVideoMode(0x10);
        TargetCloud = PointCloud(block.data(), 12345);
        TargetCloud.SetCount(c.points);
        CurrentName.length = static_cast<uint8_t>(std::string(c.objectName).size());
        std::copy(c.objectName, c.objectName + CurrentName.length, CurrentName.chars);
        AngleX = c.angles[0];
        AngleY = c.angles[1];
        AngleZ = c.angles[2];
        FramesLeft = c.framesLeft;
        DrawPage = c.page;

        FillLines(Behind);
        DrawInfoLine();
        const std::vector<uint8_t> shown = Line(pc, c.page);
        EXPECT_EQ(Line(pc, 1 - c.page), std::vector<uint8_t>(640 * LineRows, Behind));

        // The fields clear whole bytes: the name's 40-143, the frames left 584-607.
        const Field fields[] = {
            {40, 143, 45, c.texts[0]},   {288, 335, 291, c.texts[1]}, {360, 383, 362, c.texts[2]},
            {424, 447, 424, c.texts[3]}, {480, 503, 481, c.texts[4]}, {584, 607, 587, c.texts[5]},
        };
        FillLines(Behind);
        for (const Field& f : fields) {
            FillRect(f.left, LineTop, static_cast<uint16_t>(f.right + 1 - f.left), LineRows, 0x00, c.page);
        }
        for (const Field& f : fields) DrawText(f.x, LineTop, 15, c.page, f.text);
        for (const uint16_t x : {383, 445, 502}) DrawText(x, LineTop, 15, c.page, "\x80");
        // The name is cut at the end of its field; what lies right of it up to the points
        // field stays as it was.
        std::vector<uint8_t> expected = Line(pc, c.page);
        for (int row = 0; row < LineRows; ++row) {
            for (int x = 144; x < 288; ++x) expected[row * 640 + x] = Behind;
        }
        EXPECT_EQ(shown, expected);
    }
    TargetCloud = PointCloud();
}

// A long name drawn into the field and then a short one leave nothing of the long one.
TEST(DrawInfoLine, ALongNameLeavesNoStrayPixelsForTheNextName)
{
    TestMachine pc;
    SetVideoMode(0x10);
    std::vector<uint8_t> block(PointCloud::BytesFor(10));
    TargetCloud = PointCloud(block.data(), 10);
    TargetCloud.SetCount(10);
    DrawPage = 0;
    for (const std::string name : {"Figure-Eight Knot", "Cube"}) {
        CurrentName.length = static_cast<uint8_t>(name.size());
        std::copy(name.begin(), name.end(), CurrentName.chars);
        DrawInfoLine();
    }
    for (int y = LineTop; y < LineTop + LineRows; ++y) {
        for (int x = 100; x < 288; ++x) EXPECT_EQ(pc.Pixel(0, x, y), 0) << x << "," << y;
    }
    TargetCloud = PointCloud();
}
