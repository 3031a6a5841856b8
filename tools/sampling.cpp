/*
 * Turns geometry into a fixed number of points and points into 16-bit library coordinates.
 * SampleSurface draws points from a mesh by area and ThinEvenly picks them from a list;
 * ToLibraryPoints accepts the result of either. The two functions that scale first find a bounding
 * box, then work relative to its centre and divided by the largest offset, so that squared lengths
 * stay within range of a double.
 */
#include "tools/sampling.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tool {
namespace {

// Starts inside out, so the first point added becomes both corners. With no points added, the
// centre comes out as 0.
struct Box {
    Vec3 low{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
             std::numeric_limits<double>::max()};
    Vec3 high{std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest(),
              std::numeric_limits<double>::lowest()};
    void Add(Vec3 p)
    {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    // The middle, formed without overflow for any finite corners.
    Vec3 Centre() const { return {low.x / 2 + high.x / 2, low.y / 2 + high.y / 2, low.z / 2 + high.z / 2}; }
};

}  // namespace

bool SampleSurface(const Model& mesh, uint32_t n, uint64_t seed, std::vector<Vec3>& out, std::string& error,
                   const Progress& progress)
{
    out.clear();
    // Areas are taken in a copy brought near the unit size, so that huge or tiny
    // coordinates neither overflow nor vanish; the result is scaled back.
    Box box;
    for (const Vec3& v : mesh.vertices) box.Add(v);
    const Vec3 centre = box.Centre();
    double extent = 0;
    for (const Vec3& v : mesh.vertices) {
        const Vec3 d = v - centre;
        extent = std::max({extent, std::abs(d.x), std::abs(d.y), std::abs(d.z)});
    }
    // The negated comparison catches NaN as well as 0. Using 1 avoids a division by zero and
    // leaves it to the area check below to refuse the mesh.
    if (!(extent > 0) || !std::isfinite(extent)) extent = 1;
    const auto unit = [&](uint32_t i) { return (mesh.vertices[i] - centre) * (1 / extent); };

    // Running sums of the areas: areas 1, 0 and 3 give 1, 1, 4. A target from 0 to 4 then picks a
    // triangle by where it falls.
    std::vector<double> cumulative;
    cumulative.reserve(mesh.triangles.size());
    double total = 0;
    for (const auto& t : mesh.triangles) {
        const Vec3 a = unit(t[0]);
        total += Length(Cross(unit(t[1]) - a, unit(t[2]) - a)) / 2;
        cumulative.push_back(total);
    }
    if (!(total > 0) || !std::isfinite(total)) {
        error = "the mesh has no area";
        return false;
    }

    Rng rng(seed);
    out.reserve(n);
    const uint32_t step = std::max<uint32_t>(1, n / 100);
    for (uint32_t k = 0; k < n; ++k) {
        // Sample k falls in the k-th of n equal slices of the total area. With areas 1 and 3 and n
        // = 4, the first triangle gets one point and the second three, whatever the seed.
        const double target = (k + rng.Unit()) / n * total;
        size_t i =
            static_cast<size_t>(std::upper_bound(cumulative.begin(), cumulative.end(), target) - cumulative.begin());
        // Rounding can lift the last target to the total itself, where upper_bound returns the
        // end.
        i = std::min(i, cumulative.size() - 1);
        // Skip triangles without area: upper_bound never lands on one unless at the end.
        while (i > 0 && cumulative[i] == cumulative[i - 1]) --i;
        const auto& t = mesh.triangles[i];
        // The part of the triangle within a share s of the way from corner a has s * s of its
        // area, so the root spreads points evenly; without it they would crowd at a. The three
        // weights below add up to 1. The order of the random draws is part of the result: changing
        // it changes the points a seed gives.
        const double s = std::sqrt(rng.Unit());
        const double r = rng.Unit();
        const Vec3 a = unit(t[0]), b = unit(t[1]), c = unit(t[2]);
        const Vec3 p = a * (1 - s) + b * (s * (1 - r)) + c * (s * r);
        out.push_back(p * extent + centre);
        if (progress && k % step == 0) progress(static_cast<double>(k) / n);
    }
    if (progress) progress(1.0);
    return true;
}

std::vector<Vec3> ThinEvenly(const std::vector<Vec3>& points, uint32_t n)
{
    std::vector<Vec3> out;
    out.reserve(n);
    const uint64_t count = points.size();
    // The product is formed in 64 bits, as 32 could overflow. With 10 points and n = 4 the indices
    // are 0, 2, 5 and 7. An empty list gives an empty result.
    for (uint64_t k = 0; k < n && count > 0; ++k) out.push_back(points[k * count / n]);
    return out;
}

bool ToLibraryPoints(const std::vector<Vec3>& points, std::vector<Point3>& out, std::string& error)
{
    out.clear();
    Box box;
    for (const Vec3& p : points) box.Add(p);
    const Vec3 centre = box.Centre();
    // The farthest distance, measured on coordinates brought near 1 first so that its
    // square cannot overflow.
    double extent = 0;
    for (const Vec3& p : points) {
        const Vec3 d = p - centre;
        extent = std::max({extent, std::abs(d.x), std::abs(d.y), std::abs(d.z)});
    }
    double farthest = 0;
    if (extent > 0 && std::isfinite(extent)) {
        for (const Vec3& p : points) farthest = std::max(farthest, Length((p - centre) * (1 / extent)));
    }
    if (!(farthest > 0) || !std::isfinite(farthest)) {
        error = points.empty() ? "it has no points" : "all its points lie at one place";
        return false;
    }
    // Divided in two steps because farthest * extent, the true distance, could overflow. For an
    // extent of 2 and a farthest distance of 2.29, farthest is 1.146 and the scale about 13093.
    const double scale = ObjectRadius / farthest / extent;
    // The clamp comes before the narrowing to 16 bits, so a rounding error at the rim cannot go
    // past 30000.
    const auto coordinate = [](double v) {
        return static_cast<int16_t>(
            std::clamp(std::lround(v), -static_cast<long>(ObjectRadius), static_cast<long>(ObjectRadius)));
    };
    out.reserve(points.size());
    for (const Vec3& p : points) {
        const Vec3 d = (p - centre) * scale;
        out.push_back({coordinate(-d.x), coordinate(d.y), coordinate(-d.z)});
    }
    return true;
}

}  // namespace tool
