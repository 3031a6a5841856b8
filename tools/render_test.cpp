/*
 * Checks the label's wording and then its pixels. For the pixels, a picture is rendered to a
 * scratch directory and read back, the same label is drawn by DrawText on a test machine, and the
 * two are compared pixel by pixel, which ties the renderer's own glyph loop to the show's text
 * drawing.
 */
#include "tools/render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture/test_machine.h"
#include "screen/display.h"
#include "screen/text.h"
#include "support/picture_file.h"
#include "support/scratch_dir.h"

namespace {

// Makes n points on a slanted line at z 0. From i = 656 on, i * 50 exceeds 32767 and the cast
// wraps it; the tests here look at the count and the label, not at the shape.
std::vector<Point3> Points(int n)
{
    std::vector<Point3> points;
    for (int i = 0; i < n; ++i) points.push_back({static_cast<int16_t>(i * 50), static_cast<int16_t>(-i * 30), 0});
    return points;
}

TEST(CellLabel, GivesTheIndexTheNameAndThePointCount)
{
    EXPECT_EQ(tool::CellLabel({15, {"Figure-8 Knot", Points(3000)}}), "15 Figure-8 Knot: 3000 points");
    EXPECT_EQ(tool::CellLabel({0, {"", Points(1)}}), "0 (unnamed): 1 point");
}

// Each cell's label is the text as the show's own DrawText draws it, white on black, at
// the cell's top left; in a sheet and in a single picture.
TEST(RenderObjects, LabelsEachCellInTheShowsFont)
{
    struct Case {
        const char* what;
        std::vector<tool::IndexedObject> objects;
        int cellWidth, cellHeight;
    };
    // The two cases take both layouts of RenderObjects: several half-size cells, and one full
    // frame without border lines.
    const std::vector<Case> cases = {
        {"a sheet", {{0, {"Cube", Points(40)}}, {1, {"", Points(12)}}, {7, {"Wave Surface", Points(300)}}}, 320, 175},
        {"one object", {{33, {"Tesseract", Points(1800)}}}, 640, 350},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        std::string error;
        ASSERT_TRUE(tool::RenderObjects(c.objects, {}, dir / "sheet.png", error)) << error;
        const std::optional<PngImage> png = ReadPng(dir / "sheet.png", PngPixels::AsStored);
        ASSERT_TRUE(png);
        for (size_t i = 0; i < c.objects.size(); ++i) {
            const std::string label = tool::CellLabel(c.objects[i]);
            SCOPED_TRACE(label);
            // A fresh machine for each label, so that no pixels of the previous one remain.
            TestMachine pc;
            SetVideoMode(0x10);
            DrawText(tool::LabelX, tool::LabelY, 15, 0, label);
            const int left = static_cast<int>(i % 4) * c.cellWidth, top = static_cast<int>(i / 4) * c.cellHeight;
            // Row 0 and column 0 are left out because a sheet has its border lines there. Rows 1
            // to 15 are the full height of the label's black box.
            for (int y = 1; y < 16; ++y) {
                for (int x = 1; x < TextWidth(label) + tool::LabelX; ++x) {
                    const uint8_t expected = pc.Pixel(0, x, y) != 0 ? 255 : 0;
                    ASSERT_EQ(*png->At(left + x, top + y), expected) << "pixel " << x << "," << y;
                }
            }
        }
    }
}

}  // namespace
