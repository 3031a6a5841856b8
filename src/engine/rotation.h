// Fixed-point rotation of a cloud about three axes, and the angle wrap of the show.
#pragma once

#include <cstdint>

#include "engine/point_block.h"
#include "engine/point_cloud.h"

// One rotation by three whole-degree angles (taken modulo 360): its six table sines and
// cosines, fixed for a whole cloud.
class Rotation {
public:
    Rotation(int16_t angle1, int16_t angle2, int16_t angle3);

    // Turns every lane of block in place, as RotateCloud turns each point. Inline, so that
    // a loop over blocks keeps the six values in vector registers.
    void Apply(PointBlock& block) const
    {
        const int16_t s1 = s1_, c1 = c1_, s2 = s2_, c2 = c2_, s3 = s3_, c3 = c3_;
        int16_t* x = block.x;
        int16_t* y = block.y;
        int16_t* z = block.z;
        for (int i = 0; i < PointBlock::Size; ++i) {
            const int16_t x1 = Wrap(Product(x[i], c1) - Product(y[i], s1));
            const int16_t y1 = Wrap(Product(x[i], s1) + Product(y[i], c1));
            const int16_t x2 = Wrap(Product(x1, c2) - Product(z[i], s2));
            const int16_t z1 = Wrap(Product(x1, s2) + Product(z[i], c2));
            x[i] = x2;
            y[i] = Wrap(Product(y1, c3) - Product(z1, s3));
            z[i] = Wrap(Product(y1, s3) + Product(z1, c3));
        }
    }

private:
    // 2 * floor(v * s / 65536): the high word of the 32-bit product, doubled. It lies in
    // -32768..32766, so the doubling cannot overflow 16 bits.
    static int16_t Product(int16_t v, int16_t s) { return Wrap(Wrap((int32_t{v} * s) >> 16) * 2); }
    static int16_t Wrap(int32_t v) { return static_cast<int16_t>(v); }

    int16_t s1_, c1_, s2_, c2_, s3_, c3_;
};

// Rotates every point of source into destination: destination's count becomes source's
// and point i becomes source point i turned by angle1 in the x-y plane, then angle2 in
// the x-z plane, then angle3 in the y-z plane, all in whole degrees. Each product with a
// sine keeps twice the floor of its high word and every sum wraps modulo 65536, so the
// results are exact to the bit and every coordinate comes out even. The source is only
// read (it may be the destination itself). Angles outside 0..359 are taken modulo 360;
// a destination with less room than the source's count receives only as many points as
// it holds.
void RotateCloud(const PointCloud& source, PointCloud& destination, int16_t angle1, int16_t angle2, int16_t angle3);

// One correction of value into low..high, without a loop: below low it becomes
// high + 1 - |value|, above high low + value - high - 1, in 16-bit arithmetic. With
// low 0 and high 359 this adds or subtracts 360 once.
int16_t WrapRange(int16_t value, int16_t low, int16_t high);
