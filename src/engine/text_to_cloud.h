// Turning what has been drawn into a rectangle of the hidden page into a flat cloud.
#pragma once

#include <cstdint>

#include "engine/point_cloud.h"

// Scans rows top .. top + height - 1 and byte columns left / 8 .. left / 8 + width / 8 - 1
// of the page that DrawPage selects (A800h when it is 1, else A000h), in raster order, and
// makes one point of every lit pixel (bit plane 0 set, that is an odd colour: reads return
// plane 0 as the mode set leaves Read Map Select). A lit pixel at absolute column sx of
// row r becomes x = (width - sx + 120) * 238, y = (height - (r - top) - 30) * 322,
// z = -2700, each kept as its low 16 bits. The cloud's count and points are replaced, at
// most Capacity() points (the scan stops when the cloud is full), then shuffled by
// ShuffleCloud, which reseeds the generator from the time of day.
void TextToCloud(PointCloud& cloud, uint16_t left, uint16_t top, uint16_t width, uint16_t height);
