/*
 * Rotates a cloud block by block: points are loaded into coordinate lanes, turned in place and
 * stored to the destination. The six sines and cosines are looked up once per cloud, before the
 * loop, so the loop itself reads no table. WrapRange is independent of the cloud code.
 */
#include "engine/rotation.h"

#include "engine/sine_table.h"

namespace {

inline int16_t Wrap(int32_t v) { return static_cast<int16_t>(v); }

inline int TableIndex(int16_t angle)
{
    // The remainder keeps the sign of angle: -270 stays -270 and then becomes 90. A result in
    // 0..359 also keeps the cosine lookups at + 90 within the table's last entry, 449.
    const int degrees = angle % 360;
    return degrees < 0 ? degrees + 360 : degrees;
}

}  // namespace

Rotation::Rotation(int16_t angle1, int16_t angle2, int16_t angle3)
{
    const int i1 = TableIndex(angle1), i2 = TableIndex(angle2), i3 = TableIndex(angle3);
    s1_ = SineTable[i1];
    c1_ = SineTable[i1 + 90];
    s2_ = SineTable[i2];
    c2_ = SineTable[i2 + 90];
    s3_ = SineTable[i3];
    c3_ = SineTable[i3 + 90];
}

void RotateCloud(const PointCloud& source, PointCloud& destination, int16_t angle1, int16_t angle2, int16_t angle3)
{
    const uint16_t count = source.Size() < destination.Capacity() ? source.Size() : destination.Capacity();
    destination.SetCount(count);

    const Rotation turn(angle1, angle2, angle3);
    const Point3* from = source.Points();
    Point3* to = destination.Points();
    PointBlock block;
    for (int start = 0; start < count; start += PointBlock::Size) {
        block.Load(from + start, count - start < PointBlock::Size ? count - start : PointBlock::Size);
        turn.Apply(block);
        block.Store(to + start);
    }
}

int16_t WrapRange(int16_t value, int16_t low, int16_t high)
{
    if (value < low) {
        const int16_t magnitude = Wrap(value < 0 ? -value : value);  // |-32768| stays -32768
        // For -3 in 0..359 this is 360 - 3 = 357.
        return Wrap(high + 1 - magnitude);
    }
    if (value > high) return Wrap(low + value - high - 1);
    return value;
}
