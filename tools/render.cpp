/*
 * Builds a grey picture in memory, one byte a pixel, and then saves it through libpng.
 * RenderObjects fixes the cell layout and, for each object, has its points drawn, adds the cell's
 * border lines in a sheet, and draws the label last, so that the label covers whatever points lie
 * beneath it. The helpers share the image buffer and write at absolute positions, so each clips to
 * its own cell. The file is opened after the whole picture is finished.
 */
#include "tools/render.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "screen/font.h"

namespace tool {
namespace {

constexpr int FrameWidth = 640, FrameHeight = 350;

struct Turned {
    double x, y, z;
};

// Applies the three rotations one after another. Each new coordinate waits in t until its partner
// has been computed from the old value; assigning it at once would distort the shape. With a.y =
// 90 alone, (0, 0, 30000) becomes (30000, 0, 0), give or take rounding.
Turned Turn(const Point3& p, const RenderAngles& a)
{
    const double rx = a.x * std::numbers::pi / 180, ry = a.y * std::numbers::pi / 180,
                 rz = a.z * std::numbers::pi / 180;
    double x = p.x, y = p.y, z = p.z;
    double t = y * std::cos(rx) - z * std::sin(rx);
    z = y * std::sin(rx) + z * std::cos(rx);
    y = t;
    t = x * std::cos(ry) + z * std::sin(ry);
    z = -x * std::sin(ry) + z * std::cos(ry);
    x = t;
    t = x * std::cos(rz) - y * std::sin(rz);
    y = x * std::sin(rz) + y * std::cos(rz);
    x = t;
    return {x, y, z};
}

void Draw(const LibraryObject& object, const RenderAngles& angles, std::vector<uint8_t>& image, int width, int left,
          int top, int cellWidth, int cellHeight)
{
    std::vector<Turned> points;
    for (const Point3& p : object.points) points.push_back(Turn(p, angles));
    // Farthest first, so that where two points share a pixel the nearer, brighter one is written
    // last and stays.
    std::sort(points.begin(), points.end(), [](const Turned& a, const Turned& b) { return a.z > b.z; });
    // A point 30000 from the centre lands 8 pixels short of the cell's top or bottom edge: (175 -
    // 8) / 30000 in a cell 350 high. The height serves for both axes, which keeps proportions and
    // fits because cells are wider than high.
    const double scale = (cellHeight / 2.0 - 8) / 30000.0;
    for (const Turned& p : points) {
        const int sx = left + cellWidth / 2 - static_cast<int>(std::lround(p.x * scale));
        const int sy = top + cellHeight / 2 - static_cast<int>(std::lround(p.y * scale));
        // Coordinates beyond 30000 can fall outside the cell; without this test they would mark a
        // neighbouring cell or index past the image.
        if (sx < left || sx >= left + cellWidth || sy < top || sy >= top + cellHeight) continue;
        const double nearness = std::clamp((30000.0 - p.z) / 60000.0, 0.0, 1.0);
        // Runs from 70 at z = 30000 to 255 at z = -30000, with z = 0 giving 162, so even the
        // farthest point stands out from the black ground.
        image[static_cast<size_t>(sy) * width + sx] = static_cast<uint8_t>(70 + 185 * nearness);
    }
}

// The label in the font's glyphs, on a black box, ink 255, inside the cell only.
void DrawLabel(const std::string& text, std::vector<uint8_t>& image, int width, int left, int top, int cellWidth,
               int cellHeight)
{
    // The comparisons with left and top are strict, so the cell's first column and row, where a
    // sheet has its border lines, are left alone.
    const auto put = [&](int x, int y, uint8_t value) {
        if (x > left && x < left + cellWidth && y > top && y < top + cellHeight) {
            image[static_cast<size_t>(y) * width + x] = value;
        }
    };
    int textWidth = 0;
    // The cast matters where char is signed: a byte above 127 would otherwise reach Glyph as a
    // negative number or a wrongly converted one.
    for (const char c : text) textWidth += Glyph(static_cast<uint8_t>(c)).advance;
    for (int y = top + LabelY - 2; y < top + LabelY + 13; ++y) {
        for (int x = left + LabelX - 2; x < left + LabelX + textWidth + 1; ++x) put(x, y, 0);
    }
    int pen = left + LabelX;
    for (const char c : text) {
        const GlyphDescriptor g = Glyph(static_cast<uint8_t>(c));
        const uint8_t* bits = GlyphArea() + g.offset;
        for (int r = 0; r < g.rows; ++r) {
            for (int column = 0; column < 8 * g.bytesPerRow; ++column) {
                // The highest bit of a byte is its leftmost pixel: column 10 is tested in the
                // row's second byte with mask 0x20.
                if ((bits[r * g.bytesPerRow + column / 8] & (0x80 >> (column % 8))) != 0) {
                    put(pen + column, top + LabelY + r, 255);
                }
            }
        }
        pen += g.advance;
    }
}

}  // namespace

std::string CellLabel(const IndexedObject& object)
{
    const std::string name = object.object.name.empty() ? "(unnamed)" : object.object.name;
    const size_t n = object.object.points.size();
    return std::to_string(object.index) + " " + name + ": " + std::to_string(n) + (n == 1 ? " point" : " points");
}

bool RenderObjects(const std::vector<IndexedObject>& objects, const RenderAngles& angles, const std::string& path,
                   std::string& error)
{
    const bool single = objects.size() == 1;
    const int cellWidth = single ? FrameWidth : FrameWidth / 2, cellHeight = single ? FrameHeight : FrameHeight / 2;
    const int columns = single ? 1 : 4;
    // Rounds up: 5 objects need (5 + 3) / 4 = 2 rows, a sheet of 1280x350. A sheet is four cells
    // wide even for two objects, and an empty list still gets one black row, since libpng refuses
    // a height of 0.
    const int rows = static_cast<int>((objects.size() + columns - 1) / columns);
    const int width = cellWidth * columns, height = cellHeight * std::max(rows, 1);
    std::vector<uint8_t> image(static_cast<size_t>(width) * height, 0);
    for (size_t i = 0; i < objects.size(); ++i) {
        const int left = static_cast<int>(i % columns) * cellWidth, top = static_cast<int>(i / columns) * cellHeight;
        Draw(objects[i].object, angles, image, width, left, top, cellWidth, cellHeight);
        if (!single) {
            // Top and left lines suffice to part the cells, as the next cell brings its own. Their
            // grey of 40 is darker than any point.
            for (int x = left; x < left + cellWidth; ++x) image[static_cast<size_t>(top) * width + x] = 40;
            for (int y = top; y < top + cellHeight; ++y) image[static_cast<size_t>(y) * width + left] = 40;
        }
        DrawLabel(CellLabel(objects[i]), image, width, left, top, cellWidth, cellHeight);
    }

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = path + ": cannot be written";
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, which then returns nonzero, so a
    // failure in any png call below ends in this branch and is cleaned up here. png must be tested
    // before png_jmpbuf uses it. Neither png nor info is assigned after setjmp, so both still hold
    // their values after the jump.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        error = path + ": cannot be written as PNG";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, image.data() + static_cast<size_t>(y) * width);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may not reach the disk until the file is closed, so a full disk can show up
    // here for the first time.
    if (std::fclose(file) != 0) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace tool
