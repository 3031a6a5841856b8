// Finding, opening and indexing the object library, the check that refuses a malformed
// one, and LoadObject.
//
// The library is ProgramDir + ProgramName + ".LIB" (LibraryBase 0) or, when that does not
// open, the program's own executable, whose library starts at the end of its load image
// (see image_length.h).
#pragma once

#include <cstdint>
#include <string>

#include "engine/point_cloud.h"

// Opens the library: sets LibraryFile, LibraryBase and LibraryPath. When the .LIB file
// does not open and the executable either does not open or has nothing after its load
// image, writes "File not found: " and the .LIB path to standard output and ends the
// process with exit code 2.
void OpenLibrary();

// Reads ObjectCount and MaxPoints at LibraryBase. When the first word cannot be read the
// process ends with exit code 2 and no message. A header that breaks a limit (no objects,
// more than 16,383, MaxPoints above 10,922, a table past the end of the file) is refused
// by RefuseLibrary.
void ReadLibraryHeader();

// Reads the offset table into the ObjectOffsets block, which holds 4 * ObjectCount bytes
// (read errors are not detected), then checks every record: inside the library, at most
// MaxPoints points, at most 65,535 bytes, inside the file. The first record that breaks
// a limit refuses the library. Returns the records' sizes added up, for the cache.
uint64_t ReadObjectOffsets();

// Writes "Bad object library: " + LibraryPath + ": " + what to standard output and ends the
// process with exit code 2.
[[noreturn]] void RefuseLibrary(const std::string& what);

// The library's part of start-up (steps 9 to 11): OpenLibrary, ReadLibraryHeader, the
// ObjectOffsets block of 4 * ObjectCount bytes (the product in 16 bits) with
// AllocateChecked, and ReadObjectOffsets, whose sum of record sizes it returns for the
// cache (FillCache).
uint64_t IndexLibrary();

// Reads object index into cloud, from the cache when it is in use, else from the file:
// afterwards CurrentName holds its name and cloud its count and points. Nothing is
// reported; the points read never pass the cloud's capacity.
void LoadObject(PointCloud& cloud, uint16_t index);

// Closes LibraryFile.
void CloseLibrary();
