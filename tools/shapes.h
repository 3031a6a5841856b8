// The tool's built-in shapes: the objects of our own default library, and material for
// anyone's. Each is made in any number of points, the same every time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/geometry.h"

namespace tool {

struct ShapeInfo {
    std::string id;          // as in shape:ID
    std::string name;        // the object's name unless --name is given; may be empty
    uint32_t defaultPoints;  // unless --points is given
    std::string about;
};

const std::vector<ShapeInfo>& BuiltInShapes();

// The shape's info, or nullptr for an unknown id.
const ShapeInfo* FindShape(const std::string& id);

// Shape id in n points (n >= 1), not yet centred or scaled.
std::vector<Vec3> MakeShape(const std::string& id, uint32_t n);

}  // namespace tool
