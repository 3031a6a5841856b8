// Readers of model files: PLY (ASCII, binary in either byte order), OBJ, STL (ASCII and
// binary) and plain point files (x y z per line, separated by spaces, tabs, commas or
// semicolons; a header line of names may come first).
//
// Each reader is strict: a file that ends early, holds more or fewer items than it
// declares, refers to vertices it does not have or gives a coordinate that is not a
// finite number is refused with a message that names the file and the place. So is a
// file that holds more than a model may: more than MostModelBytes, more than
// MostModelPoints vertices, or a line of text of more than MostLineBytes. The one thing
// passed over is a PLY header line of a kind PLY does not define, with a warning in the
// model's warnings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tools/geometry.h"

namespace tool {

enum class ModelFormat { Ply, Obj, Stl, Points, Unknown };

inline constexpr int64_t MostModelBytes = int64_t{1} << 30;
inline constexpr uint64_t MostModelPoints = uint64_t{1} << 24;
inline constexpr size_t MostLineBytes = 65536;

// What one model may hold beyond its bytes.
struct ModelLimits {
    uint64_t points = MostModelPoints;  // vertices
    size_t lineBytes = MostLineBytes;   // bytes of one line of text, its line end not counted
};

// The format a file's name promises: .ply, .obj, .stl; .xyz, .txt, .csv, .pts and .asc
// are point files. Case is ignored.
ModelFormat FormatOf(const std::string& path);

// Reads the regular file at path. On failure returns false with error "PATH: what is wrong".
bool ReadModel(const std::string& path, Model& model, std::string& error);

// The same for bytes already read; name stands for the file in messages.
bool ParseModel(ModelFormat format, std::string_view bytes, const std::string& name, Model& model, std::string& error,
                const ModelLimits& limits = {});

}  // namespace tool
