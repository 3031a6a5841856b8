// Drawing a cloud into the hidden page with perspective and depth shading.
#pragma once

#include <cstdint>

#include "engine/point_cloud.h"
#include "engine/rotation.h"

// How a point is painted: one pixel (two side by side for a near point), or that and the
// row below it as well.
enum class PointSize : uint8_t { Pixel, BigPixel };

// Projects every point of cloud (see Projection) and paints it into the page that
// DrawPage selects (A800h when it is 1, else A000h), each point as size says. Colours fall with depth from
// baseColour when VgaPresent is non-zero, else every point is colour 15. Points are
// painted in cloud order, so the later of two on one pixel wins. Each covered byte is read
// (loading the latches) and written back with the Bit Mask selecting the pixels.
//
// Graphics controller: Mode 00h and Enable Set/Reset 0Fh written once; per point
// Set/Reset = colour and Bit Mask = its pixel mask (80h for the second byte of a near
// point on bit 0), the points handed to the adapter in batches (PaintPoints). Left as last
// written. Expects Map Mask 0Fh and Data Rotate 00h.
void PlotCloud(int16_t centreX, int16_t centreY, const PointCloud& cloud, uint16_t distance, uint8_t baseColour,
               PointSize size);

// The same for cloud turned by turn, as RotateCloud would turn it, in one pass: every
// block of points is rotated and projected at once, and no rotated copy is written.
void PlotCloud(int16_t centreX, int16_t centreY, const PointCloud& cloud, const Rotation& turn, uint16_t distance,
               uint8_t baseColour, PointSize size);
