#include "engine/morph.h"

#include <algorithm>
#include <cstring>

#include "config/settings.h"
#include "engine/random.h"
#include "engine/reciprocal.h"

namespace {

// Points per pass of the step loop: they are copied into flat coordinate arrays, stepped
// by one loop that the compiler vectorizes, and copied back.
constexpr uint32_t Block = 32;

// Each coordinate c moves toward its g by s / framesLeft: m = |c - g| taken in 16 bits,
// s = m when c > g, else -m. The difference -32768 is its own absolute value and its own
// negation, so s is then -32768 on both sides. Equal coordinates give m = 0 and stay.
void StepCoordinates(int16_t* c, const int16_t* g, uint32_t n, const Reciprocal16& framesLeft)
{
    for (uint32_t i = 0; i < n; ++i) {
        const auto difference = static_cast<uint16_t>(c[i] - g[i]);
        const auto magnitude = static_cast<uint16_t>(static_cast<int16_t>(difference) < 0 ? -difference : difference);
        const uint16_t quotient = framesLeft.Divide(magnitude);
        const bool negative = magnitude == 32768 || c[i] < g[i];
        c[i] = static_cast<int16_t>(negative ? c[i] + quotient : c[i] - quotient);
    }
}

}  // namespace

void PrepareMorph(const PointCloud& source, const PointCloud& reference, PointCloud& destination)
{
    const uint16_t sourceCount = source.Size();
    const uint16_t first = std::min(sourceCount, destination.Capacity());
    const Point3* from = source.Points();
    Point3* to = destination.Points();
    destination.SetCount(first);
    if (first > 0 && to != from) std::memmove(to, from, first * sizeof(Point3));
    RepeatPoints(destination, reference.Count());
    if (ChaoticMorph != 0) ShuffleCloud(destination);
}

void RepeatPoints(PointCloud& cloud, uint16_t count)
{
    const uint16_t had = cloud.Size();
    count = std::min(count, cloud.Capacity());
    if (had == 0 || count <= had) return;
    Point3* points = cloud.Points();
    for (uint16_t k = had, j = 0; k < count; ++k) {
        points[k] = points[j];
        if (++j == had) j = 0;
    }
    cloud.SetCount(count);
}

void MorphStep(PointCloud& current, const PointCloud& target, uint16_t framesLeft)
{
    const uint16_t count = current.Size();
    const uint16_t targetCount = target.Size();
    if (count == 0 || targetCount == 0) return;
    Point3* points = current.Points();
    const Point3* goals = target.Points();

    if (framesLeft <= 1) {
        for (uint16_t i = 0, t = 0; i < count; ++i) {
            points[i] = goals[t];
            if (++t == targetCount) t = 0;
        }
        return;
    }
    const Reciprocal16 divide(framesLeft);
    int16_t c[3 * Block];
    int16_t g[3 * Block];
    uint32_t t = 0;  // the paired target point, restarting after the last
    for (uint32_t start = 0; start < count; start += Block) {
        const uint32_t n = std::min<uint32_t>(Block, count - start);
        if (n == Block && targetCount - t > Block) {  // the usual case, in fixed-size copies
            std::memcpy(c, points + start, sizeof c);
            std::memcpy(g, goals + t, sizeof g);
            t += Block;
            StepCoordinates(c, g, 3 * Block, divide);
            std::memcpy(points + start, c, sizeof c);
            continue;
        }
        std::memcpy(c, points + start, n * sizeof(Point3));
        for (uint32_t done = 0; done < n;) {
            const uint32_t run = std::min(n - done, targetCount - t);
            std::memcpy(g + 3 * done, goals + t, run * sizeof(Point3));
            done += run;
            t += run;
            if (t == targetCount) t = 0;
        }
        StepCoordinates(c, g, 3 * n, divide);
        std::memcpy(points + start, c, n * sizeof(Point3));
    }
}

void ShuffleCloud(PointCloud& cloud)
{
    SeedRandomFromClock();
    const uint16_t count = cloud.Size();
    Point3* points = cloud.Points();
    for (uint32_t i = 0; i + 1 < count; ++i) {
        const uint32_t j = i + 1 + Random(static_cast<uint16_t>(count - i - 1));
        std::swap(points[i], points[j]);
    }
}

int8_t RandomSign() { return Random(2) == 0 ? 1 : -1; }
