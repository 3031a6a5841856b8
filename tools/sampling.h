// From model content to library points: surface sampling of meshes, even thinning of
// point sets, and the scaling that keeps every rotation inside 16 bits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/point_cloud.h"
#include "tools/geometry.h"

namespace tool {

// The distance from the centre at which an object's farthest point lies: no rotation of
// a point within it can leave the 16-bit range.
inline constexpr double ObjectRadius = 30000.0;

// SplitMix64: the same numbers on every machine, so a build makes the same library.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

private:
    uint64_t state_;
};

// Told the share of the work done, from 0 to 1.
using Progress = std::function<void(double done)>;

// n points on the surface of mesh, each triangle getting points in proportion to its area
// (stratified over the total area). False with error "the mesh has no area" when the
// triangles' areas add up to nothing.
bool SampleSurface(const Model& mesh, uint32_t n, uint64_t seed, std::vector<Vec3>& out, std::string& error,
                   const Progress& progress = {});

// n of the points, picked evenly through the list (every count/n-th); n <= points.size().
std::vector<Vec3> ThinEvenly(const std::vector<Vec3>& points, uint32_t n);

// The points centred on their bounding box, scaled so that the farthest from the centre
// lies at ObjectRadius, rounded, and put in the show's frame. Models and shapes come with
// x to the right, y up and z towards the viewer; the show draws x growing to the left and
// z away from the viewer, so x and z change sign: the same shape turned half round about
// y, its front facing the viewer. False with error when all points coincide.
bool ToLibraryPoints(const std::vector<Vec3>& points, std::vector<Point3>& out, std::string& error);

}  // namespace tool
