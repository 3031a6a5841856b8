// Morphing one cloud into another, the random cyclic shuffle and the random sign.
#pragma once

#include <cstdint>

#include "engine/point_cloud.h"

// Rebuilds destination from source so that it has as many points as the larger of the two
// counts: destination point k = source point k mod source's count. Only reference's count
// is read. Then shuffles destination when ChaoticMorph is non-zero. An empty source leaves
// destination empty; a destination with less room receives as many points as it holds.
void PrepareMorph(const PointCloud& source, const PointCloud& reference, PointCloud& destination);

// Extends cloud to count points, at most its capacity, by repeating its points in order:
// point k = point k mod the count it had. A cloud that already has count points or more,
// or has none, stays as it is. Draws no random number.
void RepeatPoints(PointCloud& cloud, uint16_t count);

// Moves each point i of current 1/framesLeft of the way toward target point i mod
// target's count, coordinate by coordinate, in 16-bit arithmetic: a coordinate c with
// target g moves by trunc(s / framesLeft), s being |c - g| taken in 16 bits and signed
// as c > g, so a remaining difference below framesLeft does not move. framesLeft 1 (or 0)
// copies the paired target points exactly. current's count is kept; an empty current or
// target leaves current as it is.
void MorphStep(PointCloud& current, const PointCloud& target, uint16_t framesLeft);

// Reseeds the generator from the time of day, then puts cloud's points into one random
// cycle (Sattolo's algorithm): for n >= 2 no point keeps its index.
void ShuffleCloud(PointCloud& cloud);

// +1 or -1, from one Random(2) draw (0 gives +1).
int8_t RandomSign();
