// One object record as the library holds it: the name's length byte and characters, the
// point count, the points.
#pragma once

#include <cstdint>

#include "engine/point_cloud.h"

// 6 * count bytes, the product in 16 bits, but no more than the points that cloud holds.
uint16_t RecordPointBytes(const PointCloud& cloud, uint16_t count);

// Reads a record at the library file's current position into CurrentName and cloud: the
// length byte, the characters, the count, the points (no more than the cloud holds).
// Read errors are not detected.
void ReadRecordHere(PointCloud& cloud);
