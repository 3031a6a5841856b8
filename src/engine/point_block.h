// A block of consecutive points of a cloud, held as separate x, y and z arrays so that a
// step over all of them compiles to vector operations where the processor has them.
#pragma once

#include <cstdint>

#include "engine/point_cloud.h"

struct PointBlock {
    static constexpr int Size = 16;

    // Takes count (1..Size) points from from; the lanes past count repeat the first point,
    // so that every step can run over all Size lanes.
    void Load(const Point3* from, int n)
    {
        count = n;
        if (n == Size) {
            for (int i = 0; i < Size; ++i) {
                x[i] = from[i].x;
                y[i] = from[i].y;
                z[i] = from[i].z;
            }
            return;
        }
        for (int i = 0; i < Size; ++i) {
            const Point3 p = from[i < n ? i : 0];
            x[i] = p.x;
            y[i] = p.y;
            z[i] = p.z;
        }
    }

    // Writes the count points back.
    void Store(Point3* to) const
    {
        for (int i = 0; i < count; ++i) to[i] = Point3{x[i], y[i], z[i]};
    }

    alignas(32) int16_t x[Size];
    alignas(32) int16_t y[Size];
    alignas(32) int16_t z[Size];
    int count = 0;
};
