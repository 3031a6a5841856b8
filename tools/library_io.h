// Library files as the tool makes and reads them: the bytes of a library, whole-file
// reads, and writes that never leave a file half-written.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/point_cloud.h"

namespace tool {

struct LibraryObject {
    std::string name;
    std::vector<Point3> points;
};

// Header, offset table and the records in table order; MaxPoints is the largest count.
std::string LibraryBytes(const std::vector<LibraryObject>& objects);

// Reads the regular file at path whole: anything else (a folder, a FIFO, a device) and a
// file of more than mostBytes are refused unread, with error "PATH: what is wrong"; `kind`
// names what the file should be in that message ("a library", "a model file").
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error, int64_t mostBytes,
                   const std::string& kind);

// Writes bytes to a new temporary file beside path and renames it over path, so that path
// holds either what it held before or all of bytes. mode: the new file's permissions
// (default 0644, less the umask).
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error,
                         std::optional<mode_t> mode = std::nullopt);

}  // namespace tool
