// The perspective projection of one point onto the 640x350 page: where it lands, which
// pixels of its byte it covers and in which colour. PlotCloud draws what this yields.
#pragma once

#include <array>
#include <cstdint>

#include "engine/point_cloud.h"
#include "engine/reciprocal.h"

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
class Projection {
public:
    Projection(int16_t centreX, int16_t centreY, uint16_t distance, uint8_t baseColour, bool shade, bool bigPixels)
        : centreX_(centreX), centreY_(centreY), baseColour_(baseColour), shade_(shade), bigPixels_(bigPixels)
    {
        // u / 400 takes 164 values, so D and D + D / 3 take 164 each.
        for (uint32_t k = 0; k < divisors_.size(); ++k) {
            const uint32_t d = distance + k;
            if (d == 0 || d >= 32768) continue;
            divisors_[k] = {true, Reciprocal(d), Reciprocal(d + d / 3)};
        }
    }

    bool BigPixels() const { return bigPixels_; }

    // Projects p. Returns false, and the point is not drawn, when D is 0 or 32768 or
    // more, or when any pixel it covers (the second column of a near point, the second
    // row of a big pixel) falls outside the page. An offset inside the page never
    // passes 64 KiB, so no in-page point is lost to the 16-bit offset sum.
    bool Project(const Point3& p, ProjectedPoint& out) const
    {
        const auto u = static_cast<uint16_t>(p.z + 32768);
        const bool near = u < 30000;
        const Divisors& d = divisors_[u / 400];
        if (!d.valid) return false;
        const int32_t sx = centreX_ - d.x.DivideSigned(p.x);
        const int32_t sy = centreY_ - d.y.DivideSigned(p.y);
        const uint32_t lastColumn = near ? 638 : 639;
        const uint32_t lastRow = bigPixels_ ? 348 : 349;
        if (static_cast<uint32_t>(sx) > lastColumn || static_cast<uint32_t>(sy) > lastRow) return false;
        out.sx = sx;
        out.sy = sy;
        out.offset = static_cast<uint16_t>(sy * 80 + (sx >> 3));
        out.mask = static_cast<uint8_t>((near ? 0xC0 : 0x80) >> (sx & 7));
        out.colour = shade_ ? static_cast<uint8_t>(baseColour_ - u / 9362) : 15;
        out.isNear = near;
        out.spills = near && (sx & 7) == 7;
        return true;
    }

private:
    struct Divisors {
        bool valid = false;
        Reciprocal x;  // D
        Reciprocal y;  // D + D / 3
    };

    int16_t centreX_;
    int16_t centreY_;
    uint8_t baseColour_;
    bool shade_;
    bool bigPixels_;
    std::array<Divisors, 164> divisors_{};
};
