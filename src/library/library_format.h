// The object library's format and the limits that keep the program's 16-bit sizes whole.
//
//   at the library's start:  ObjectCount (u16), MaxPoints (u16), ObjectCount offsets (s32)
//   at start + offset[i]:    name length L (u8), L characters, point count n (u16),
//                            n points of three s16 (x, y, z)
//
// All numbers little-endian; offsets count from the library's start.
#pragma once

#include <cstdint>

namespace library {

inline constexpr uint32_t HeaderBytes = 4;             // ObjectCount and MaxPoints
inline constexpr uint32_t LargestMaxPoints = 10922;    // 6 * MaxPoints + 2 fits 16 bits
inline constexpr uint32_t LargestObjectCount = 16383;  // 4 * ObjectCount fits 16 bits
inline constexpr uint32_t LargestRecordBytes = 65535;  // the cache adds a record's size in 16 bits
inline constexpr uint32_t LargestNameLength = 255;
// The largest file that holds a library, the executable in front of an appended one
// included: the library's base and its offsets are signed 32-bit positions in the file.
inline constexpr int64_t LargestFileBytes = 0x7FFFFFFF;

// Bytes of a record with a name of nameLength characters and `points` points.
constexpr uint32_t RecordBytes(uint32_t nameLength, uint32_t points) { return 1 + nameLength + 2 + 6 * points; }

// The most points a record with a name of nameLength characters can hold.
constexpr uint32_t MostPointsFor(uint32_t nameLength)
{
    const uint32_t byRecord = (LargestRecordBytes - 3 - nameLength) / 6;
    return byRecord < LargestMaxPoints ? byRecord : LargestMaxPoints;
}

static_assert(MostPointsFor(0) == 10922 && MostPointsFor(1) == 10921 && MostPointsFor(255) == 10879);

}  // namespace library
