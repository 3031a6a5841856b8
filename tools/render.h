// Pictures of library objects for checking how they look: each object turned by the
// given angles and drawn orthographically as the show draws it (x grows to the left, y
// upwards, z away from the viewer; nearer points brighter) in a 640x350 frame; several
// objects side by side in half-size frames, four to a row.
#pragma once

#include <string>
#include <vector>

#include "tools/library_io.h"

namespace tool {

struct RenderAngles {
    double x = 20, y = 30, z = 0;  // degrees, applied about x, then y, then z
};

bool RenderObjects(const std::vector<LibraryObject>& objects, const RenderAngles& angles, const std::string& path,
                   std::string& error);

}  // namespace tool
