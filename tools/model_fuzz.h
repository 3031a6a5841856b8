// The body of the model readers' libFuzzer targets (ply_fuzz.cpp, obj_fuzz.cpp,
// stl_fuzz.cpp, points_fuzz.cpp): every input is a file of one format, read as build
// reads it and, when it is accepted, made into library points as build makes them. Besides
// the sanitizers it checks what a reader promises: a refused file gets a message naming
// it and leaves no model; an accepted one has vertices, all finite, and faces that refer
// only to them; every warning names the file; and the points made of it lie within the
// object radius.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/model_reader.h"
#include "tools/sampling.h"

namespace tool {

inline void FuzzCheck(bool holds)
{
    if (!holds) __builtin_trap();
}

inline int FuzzModelReader(ModelFormat format, const uint8_t* data, size_t size)
{
    const std::string name = "fuzz";
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Model model;
    std::string error;
    if (!ParseModel(format, bytes, name, model, error)) {
        FuzzCheck(error.rfind(name + ": ", 0) == 0);
        FuzzCheck(model.vertices.empty() && model.triangles.empty() && model.warnings.empty());
        return 0;
    }
    FuzzCheck(!model.vertices.empty());
    for (const Vec3& v : model.vertices) FuzzCheck(Finite(v));
    for (const auto& t : model.triangles) {
        for (const uint32_t i : t) FuzzCheck(i < model.vertices.size());
    }
    for (const std::string& w : model.warnings) FuzzCheck(w.rfind(name + ": line ", 0) == 0);

    // A few points, as build would make them.
    std::vector<Vec3> points;
    if (model.IsMesh()) {
        if (!SampleSurface(model, 64, 0x7E55E21u, points, error)) return 0;
        FuzzCheck(points.size() == 64);
    } else {
        const auto n = static_cast<uint32_t>(std::min<size_t>(model.vertices.size(), 64));
        points = ThinEvenly(model.vertices, n);
        FuzzCheck(points.size() == n);
    }
    std::vector<Point3> made;
    if (!ToLibraryPoints(points, made, error)) return 0;
    FuzzCheck(made.size() == points.size());
    for (const Point3& p : made) {
        const double r = std::hypot(static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z));
        FuzzCheck(r <= ObjectRadius + 1);
    }
    return 0;
}

}  // namespace tool
