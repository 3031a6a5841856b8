// The perspective projection of points onto the 640x350 page: where each lands, which
// pixels of its byte it covers and in which colour. PlotCloud draws what this yields.
#pragma once

#include <algorithm>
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
// d + d / 3 for every d of 0..32767.
inline int32_t WithThird(int32_t d) { return d + ((d * 43691) >> 17); }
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
    {}

    bool BigPixels() const { return bigPixels_; }

    // Projects p. Returns false when it is not drawn.
    bool Project(const Point3& p, ProjectedPoint& out) const
    {
        const auto u = static_cast<uint16_t>(p.z ^ 0x8000);  // z + 32768
        const int32_t d = distance_ + projection::DepthStep(u);
        if (d < 1 || d > 32767) return false;
        const int32_t sx = centreX_ - projection::Quotient(p.x, d);
        const int32_t sy = centreY_ - projection::Quotient(p.y, projection::WithThird(d));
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
        constexpr int Size = PointBlock::Size;
        int32_t offset[Size], colour[Size], mask[Size], spills[Size], drawn[Size];
        const int32_t base = shade_ ? baseColour_ : 15;
        const int32_t classMask = shade_ ? -1 : 0;
        for (int i = 0; i < Size; ++i) {  // without branches, so that it runs as vector operations
            const auto u = static_cast<uint16_t>(block.z[i] ^ 0x8000);  // z + 32768
            const int32_t d = distance_ + projection::DepthStep(u);
            const int32_t dx = std::clamp(d, 1, 32767);  // an invalid D is dropped below
            const int32_t sx = centreX_ - projection::Quotient(block.x[i], dx);
            const int32_t sy = centreY_ - projection::Quotient(block.y[i], projection::WithThird(dx));
            const auto near = static_cast<int32_t>(u < 30000);
            const auto lastColumn = static_cast<uint32_t>(639 - near);
            drawn[i] = static_cast<int32_t>(dx == d) & static_cast<int32_t>(static_cast<uint32_t>(sx) <= lastColumn) &
                       static_cast<int32_t>(static_cast<uint32_t>(sy) <= lastRow_);
            offset[i] = sy * 80 + (sx >> 3);
            const int32_t column = sx & 7;
            const int32_t pixel = projection::PixelBit(column);
            mask[i] = pixel | ((pixel >> 1) & -near);
            spills[i] = near & static_cast<int32_t>(column == 7);
            colour[i] = base - (projection::DepthClass(u) & classMask);
        }
        // Every lane is written and only the drawn ones are kept; out has room for Size.
        int n = 0;
        for (int i = 0; i < block.count; ++i) {
            out[n] = pc::PointWrite{static_cast<uint16_t>(offset[i]), static_cast<uint8_t>(colour[i]),
                                    static_cast<uint8_t>(mask[i]), spills[i] != 0};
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
};
