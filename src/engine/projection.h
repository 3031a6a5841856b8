// The perspective projection of points onto the 640x350 page: where each lands, which
// pixels of its byte it covers and in which colour. PlotCloud draws what this yields.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/point_block.h"
#include "engine/point_cloud.h"
#include "pc/ega.h"

// The divisions of the projection, each exact for its whole range. A divisor that is a
// constant becomes a multiplication and a shift; x / D, with |x| <= 32768 and D below
// 2^16, is a single-precision division truncated: the quotient's rounding error stays
// below |x| / 2^24 of a unit, less than the 1 / D by which a non-integral x / D misses an
// integer, so truncating it gives the integer quotient.
namespace projection {

// u / 400 for every 16-bit u, as the high word of a 16-bit product.
inline uint16_t DepthStep(uint16_t u)
{
    return static_cast<uint16_t>((uint32_t{static_cast<uint16_t>(u >> 4)} * 2622) >> 16);
}
// u / 9362 for every 16-bit u.
inline uint16_t DepthClass(uint16_t u)
{
    return static_cast<uint16_t>(static_cast<uint16_t>((uint32_t{u} * 28673) >> 16) >> 12);
}
// d + d / 3 for every d of 0..32767, in 16-bit arithmetic: d / 3 is the high word of
// d * 43691, halved.
inline uint16_t WithThird(uint16_t d)
{
    return static_cast<uint16_t>(d + (static_cast<uint16_t>((uint32_t{d} * 43691) >> 16) >> 1));
}
// v / d truncated toward zero, for |v| <= 32768 and 1 <= d < 65536.
inline int32_t Quotient(int32_t v, int32_t d)
{
    return static_cast<int32_t>(static_cast<float>(v) / static_cast<float>(d));
}

// 80h >> column for a column of 0..7, without a shift by a variable (which vector units
// often lack): 2^(7 - column) built as a float from its exponent field, then converted.
inline int32_t PixelBit(int32_t column)
{
    const int32_t bits = (127 + 7 - column) << 23;
    float power = 0;
    std::memcpy(&power, &bits, sizeof power);
    return static_cast<int32_t>(power);
}

}  // namespace projection

// One projected point: the pixel sx, sy and what a plotter writes for it.
struct ProjectedPoint {
    int32_t sx = 0;
    int32_t sy = 0;
    uint16_t offset = 0;  // 80 * sy + sx / 8
    uint8_t mask = 0;     // the covered pixels of that byte
    uint8_t colour = 0;
    bool isNear = false;  // two pixels wide
    bool spills = false;  // near, and its second pixel is bit 7 of the next byte
};

// The projection of one plot call. For a point (x, y, z): depth u = z + 32768 (unsigned);
// near when u < 30000; colour = baseColour - u / 9362 (8-bit) when shading, else 15;
// D = distance + u / 400; sx = centreX - x / D; sy = centreY - y / (D + D / 3), the
// divisions truncating toward zero.
//
// A point is not drawn when D is 0 or 32768 or more, or when any pixel it covers (the
// second column of a near point, the second row of a big pixel) falls outside the page.
// An offset inside the page never passes 64 KiB, so no in-page point is lost to the
// 16-bit offset sum.
class Projection {
public:
    Projection(int16_t centreX, int16_t centreY, uint16_t distance, uint8_t baseColour, bool shade, bool bigPixels)
        : centreX_(centreX),
          centreY_(centreY),
          distance_(distance),
          lastRow_(bigPixels ? 348 : 349),
          baseColour_(baseColour),
          shade_(shade),
          bigPixels_(bigPixels)
    {
        // D = distance + u / 400 is valid (1..32767) for u in one range, since it grows
        // with u: from 0, or 400 when the distance is 0, up to 400 k + 399 for the largest
        // step k that keeps D below 32768. As z = u - 32768 that is a range of signed
        // 16-bit values, which the block projection clamps z into.
        if (distance > 32767) return;
        const int32_t lastStep = std::min(32767 - int32_t{distance}, 65535 / 400);
        zLow_ = static_cast<int16_t>((distance == 0 ? 400 : 0) - 32768);
        zHigh_ = static_cast<int16_t>(std::min(400 * lastStep + 399, 65535) - 32768);
        anyDepth_ = true;
    }

    bool BigPixels() const { return bigPixels_; }

    // Projects p. Returns false when it is not drawn.
    bool Project(const Point3& p, ProjectedPoint& out) const
    {
        const auto u = static_cast<uint16_t>(p.z ^ 0x8000);  // z + 32768
        const int32_t d = distance_ + projection::DepthStep(u);
        if (d < 1 || d > 32767) return false;
        const int32_t sx = centreX_ - projection::Quotient(p.x, d);
        const int32_t sy = centreY_ - projection::Quotient(p.y, projection::WithThird(static_cast<uint16_t>(d)));
        const bool near = u < 30000;
        if (!Inside(sx, sy, near)) return false;
        out.sx = sx;
        out.sy = sy;
        out.offset = Offset(sx, sy);
        out.mask = Mask(sx, near);
        out.colour = Colour(u);
        out.isNear = near;
        out.spills = near && (sx & 7) == 7;
        return true;
    }

    // Projects the block's points, in order, and appends the drawn ones to out as a
    // plotter writes them. Returns how many it appended (at most block.count).
    int Project(const PointBlock& block, pc::PointWrite* out) const
    {
        if (!anyDepth_) return 0;
        constexpr int Size = PointBlock::Size;
        // Each lane's write as its first four bytes (offset, colour, mask), and its flags.
        uint32_t head[Size];
        uint8_t spills[Size], drawn[Size];
        const auto distance = static_cast<uint16_t>(distance_);
        const auto base = static_cast<uint16_t>(shade_ ? baseColour_ : 15);
        const uint16_t classMask = shade_ ? 0xFFFF : 0;
        const int16_t zLow = zLow_, zHigh = zHigh_;
        for (int i = 0; i < Size; ++i) {  // without branches, so that it runs as vector operations
            // A z outside the valid depths is dropped below; its lane runs on a valid one.
            const int16_t given = block.z[i];
            const int16_t raised = given < zLow ? zLow : given;
            const int16_t z = raised > zHigh ? zHigh : raised;
            const auto u = static_cast<uint16_t>(z ^ 0x8000);  // z + 32768
            const auto d = static_cast<uint16_t>(distance + projection::DepthStep(u));
            const int32_t sx = centreX_ - projection::Quotient(block.x[i], d);
            const int32_t sy = centreY_ - projection::Quotient(block.y[i], projection::WithThird(d));
            const auto near = static_cast<int32_t>(z < 30000 - 32768);
            const auto lastColumn = static_cast<uint32_t>(639 - near);
            drawn[i] = static_cast<uint8_t>(static_cast<int32_t>(z == given) &
                                            static_cast<int32_t>(static_cast<uint32_t>(sx) <= lastColumn) &
                                            static_cast<int32_t>(static_cast<uint32_t>(sy) <= lastRow_));
            const int32_t column = sx & 7;
            const int32_t pixel = projection::PixelBit(column);
            const int32_t mask = pixel | ((pixel >> 1) & -near);
            const auto colour = static_cast<uint8_t>(base - (projection::DepthClass(u) & classMask));
            const auto offset = static_cast<uint16_t>(sy * 80 + (sx >> 3));
            head[i] = offset | uint32_t{colour} << 16 | static_cast<uint32_t>(mask) << 24;
            spills[i] = static_cast<uint8_t>(near & (column == 7));
        }
        // Every lane is written and only the drawn ones are kept; out has room for Size.
        int n = 0;
        for (int i = 0; i < block.count; ++i) {
            std::memcpy(static_cast<void*>(&out[n]), &head[i], sizeof head[i]);
            out[n].spills = spills[i] != 0;
            n += drawn[i];
        }
        return n;
    }

private:
    bool Inside(int32_t sx, int32_t sy, bool near) const
    {
        const uint32_t lastColumn = near ? 638 : 639;
        return static_cast<uint32_t>(sx) <= lastColumn && static_cast<uint32_t>(sy) <= lastRow_;
    }
    static uint16_t Offset(int32_t sx, int32_t sy) { return static_cast<uint16_t>(sy * 80 + (sx >> 3)); }
    static uint8_t Mask(int32_t sx, bool near) { return static_cast<uint8_t>((near ? 0xC0 : 0x80) >> (sx & 7)); }
    uint8_t Colour(uint16_t u) const
    {
        return shade_ ? static_cast<uint8_t>(baseColour_ - projection::DepthClass(u)) : 15;
    }

    int32_t centreX_;
    int32_t centreY_;
    int32_t distance_;
    uint32_t lastRow_;
    uint8_t baseColour_;
    bool shade_;
    bool bigPixels_;
    bool anyDepth_ = false;  // some u gives a valid D: zLow_..zHigh_
    int16_t zLow_ = 0;
    int16_t zHigh_ = 0;
};

// The block projection writes a point's first four bytes as one word.
static_assert(offsetof(pc::PointWrite, offset) == 0 && offsetof(pc::PointWrite, colour) == 2 &&
              offsetof(pc::PointWrite, mask) == 3 && offsetof(pc::PointWrite, spills) == 4);
