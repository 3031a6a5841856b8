#include "engine/morph.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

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
// The quotient's shift is a constant here, so that it stays in 16-bit lanes.
struct Lanes {
    int16_t c[3 * Block];  // the points' coordinates, stepped in place
    int16_t g[3 * Block];  // their targets'
};

template <int Shift>
void StepCoordinates(Lanes& lanes, uint16_t multiplier)
{
    int16_t* c = lanes.c;
    const int16_t* g = lanes.g;
    for (uint32_t i = 0; i < 3 * Block; ++i) {
        const auto difference = static_cast<int16_t>(c[i] - g[i]);
        const auto sign = static_cast<int16_t>(difference >> 15);
        const auto magnitude = static_cast<uint16_t>((difference ^ sign) - sign);
        const auto quotient = static_cast<int16_t>(Reciprocal16::HighWord(magnitude, multiplier) >> Shift);
        // 0 to add the quotient, -1 to subtract it
        const int16_t away = magnitude == 32768 || c[i] < g[i] ? 0 : -1;
        c[i] = static_cast<int16_t>(c[i] + ((quotient ^ away) - away));
    }
}

// The steps of MorphStep for framesLeft >= 2, its quotients shifted by Shift.
template <int Shift>
void StepPoints(Point3* points, uint32_t count, const Point3* goals, uint32_t targetCount, uint16_t multiplier)
{
    Lanes lanes;
    uint32_t t = 0;  // the paired target point, restarting after the last
    for (uint32_t start = 0; start < count; start += Block) {
        const uint32_t n = std::min<uint32_t>(Block, count - start);
        if (n == Block && targetCount - t > Block) {  // the usual case, in fixed-size copies
            std::memcpy(lanes.c, points + start, sizeof lanes.c);
            std::memcpy(lanes.g, goals + t, sizeof lanes.g);
            t += Block;
            StepCoordinates<Shift>(lanes, multiplier);
            std::memcpy(points + start, lanes.c, sizeof lanes.c);
            continue;
        }
        // The lanes past n stay equal and are not copied back.
        lanes = Lanes{};
        std::memcpy(lanes.c, points + start, n * sizeof(Point3));
        for (uint32_t done = 0; done < n;) {
            const uint32_t run = std::min(n - done, targetCount - t);
            std::memcpy(lanes.g + 3 * done, goals + t, run * sizeof(Point3));
            done += run;
            t += run;
            if (t == targetCount) t = 0;
        }
        StepCoordinates<Shift>(lanes, multiplier);
        std::memcpy(points + start, lanes.c, n * sizeof(Point3));
    }
}

using StepFunction = void (*)(Point3*, uint32_t, const Point3*, uint32_t, uint16_t);

// StepPoints for every shift a 16-bit divisor's reciprocal has.
template <int... Shifts>
constexpr std::array<StepFunction, sizeof...(Shifts)> StepFunctions(std::integer_sequence<int, Shifts...>)
{
    return {&StepPoints<Shifts>...};
}
constexpr auto StepsByShift = StepFunctions(std::make_integer_sequence<int, 16>());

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
    StepsByShift[divide.Shift()](points, count, goals, targetCount, divide.Multiplier());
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
