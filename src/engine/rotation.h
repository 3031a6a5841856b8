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

    // Turns every lane of block in place, as RotateCloud turns each point.
    void Apply(PointBlock& block) const;

private:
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
