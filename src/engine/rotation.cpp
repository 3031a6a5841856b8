#include "engine/rotation.h"

#include "engine/sine_table.h"

namespace {

inline int16_t Wrap(int32_t v) { return static_cast<int16_t>(v); }

// 2 * floor(v * s / 65536): the high word of the 32-bit product, doubled. It lies in
// -32768..32766, so the doubling cannot overflow 16 bits.
inline int16_t Product(int16_t v, int16_t s) { return Wrap(Wrap((int32_t{v} * s) >> 16) * 2); }

inline int TableIndex(int16_t angle)
{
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

void Rotation::Apply(PointBlock& block) const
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
        return Wrap(high + 1 - magnitude);
    }
    if (value > high) return Wrap(low + value - high - 1);
    return value;
}
