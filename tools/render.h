// Pictures of library objects for checking how they look: each object turned by the
// given angles and drawn orthographically as the show draws it (x grows to the left, y
// upwards, z away from the viewer; nearer points brighter) in a 640x350 frame; several
// objects side by side in half-size frames, four to a row. Every frame is labelled with the
// object's index, name and point count.
#pragma once

#include <string>
#include <vector>

#include "tools/library_io.h"

namespace tool {

struct RenderAngles {
    double x = 20, y = 30, z = 0;  // degrees, applied about x, then y, then z
};

// An object of a library and its index there.
struct IndexedObject {
    size_t index = 0;
    LibraryObject object;
};

// The label of an object's cell: "INDEX NAME: N points", "(unnamed)" for an empty name.
std::string CellLabel(const IndexedObject& object);

// Writes the picture to path as an 8-bit grey PNG; each cell carries its label at its top
// left, in the show's font (white on black, cut at the cell's edge).
bool RenderObjects(const std::vector<IndexedObject>& objects, const RenderAngles& angles, const std::string& path,
                   std::string& error);

// Where a cell's label is drawn: its first glyph's top-left pixel from the cell's corner.
inline constexpr int LabelX = 4, LabelY = 3;

}  // namespace tool
