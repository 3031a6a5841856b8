#include "engine/rotation.h"

#include "engine/sine_table.h"

namespace {

// Points per pass: they are split into x, y and z arrays so that the compiler runs each
// step over all of them as one vector operation.
constexpr int Block = 16;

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

void RotateCloud(const PointCloud& source, PointCloud& destination, int16_t angle1, int16_t angle2, int16_t angle3)
{
    const uint16_t count = source.Size() < destination.Capacity() ? source.Size() : destination.Capacity();
    destination.SetCount(count);

    const int i1 = TableIndex(angle1), i2 = TableIndex(angle2), i3 = TableIndex(angle3);
    const int16_t s1 = SineTable[i1], c1 = SineTable[i1 + 90];
    const int16_t s2 = SineTable[i2], c2 = SineTable[i2 + 90];
    const int16_t s3 = SineTable[i3], c3 = SineTable[i3 + 90];

    const Point3* from = source.Points();
    Point3* to = destination.Points();
    int16_t x[Block], y[Block], z[Block];
    for (int start = 0; start < count; start += Block) {
        const int n = count - start < Block ? count - start : Block;
        for (int i = 0; i < Block; ++i) {
            const Point3 p = from[start + (i < n ? i : 0)];  // a short last block repeats point 0
            x[i] = p.x;
            y[i] = p.y;
            z[i] = p.z;
        }
        for (int i = 0; i < Block; ++i) {
            const int16_t x1 = Wrap(Product(x[i], c1) - Product(y[i], s1));
            const int16_t y1 = Wrap(Product(x[i], s1) + Product(y[i], c1));
            const int16_t x2 = Wrap(Product(x1, c2) - Product(z[i], s2));
            const int16_t z1 = Wrap(Product(x1, s2) + Product(z[i], c2));
            x[i] = x2;
            y[i] = Wrap(Product(y1, c3) - Product(z1, s3));
            z[i] = Wrap(Product(y1, s3) + Product(z1, c3));
        }
        for (int i = 0; i < n; ++i) to[start + i] = Point3{x[i], y[i], z[i]};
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
