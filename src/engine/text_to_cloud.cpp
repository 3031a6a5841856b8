/*
 * Reads the drawn page byte by byte, turns set bits into points until the rectangle or the cloud's
 * capacity runs out, then sets the count and shuffles. With a capacity of 0 no loop body runs.
 */
#include "engine/text_to_cloud.h"

#include "engine/morph.h"
#include "pc/pc.h"
#include "screen/screen_state.h"

void TextToCloud(PointCloud& cloud, uint16_t left, uint16_t top, uint16_t width, uint16_t height)
{
    const uint16_t segment = DrawPage == 1 ? Segment::Page1 : Segment::Page0;
    const uint32_t firstColumn = left / 8u;
    const uint32_t columns = width / 8u;
    const uint16_t capacity = cloud.Capacity();
    Point3* points = cloud.Points();
    uint16_t count = 0;

    for (uint32_t row = 0; row < height && count < capacity; ++row) {
        // Signed arithmetic lets y go below zero: with height 95, row 0 gives 65 * 322 = 20930 and
        // row 94 gives -29 * 322 = -9338.
        const auto y = static_cast<int16_t>((int32_t{height} - static_cast<int32_t>(row) - 30) * 322);
        const uint32_t rowOffset = 80u * (top + row);
        for (uint32_t column = firstColumn; column < firstColumn + columns && count < capacity; ++column) {
            const uint8_t bits = ReadByte(segment, static_cast<uint16_t>(rowOffset + column));
            // Bit 7 is the leftmost pixel of the byte, hence 7 - k.
            for (int k = 7; k >= 0 && count < capacity; --k) {
                if ((bits >> k & 1) == 0) continue;
                const auto sx = static_cast<int32_t>(8 * column + (7 - k));
                const auto x = static_cast<int16_t>((int32_t{width} - sx + 120) * 238);
                points[count++] = Point3{x, y, -2700};
            }
        }
    }
    // ShuffleCloud learns the number of points from the cloud, so the count comes first.
    cloud.SetCount(count);
    ShuffleCloud(cloud);
}
