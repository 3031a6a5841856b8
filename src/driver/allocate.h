// The show's heap blocks: the shown flags and the four cloud buffers, and the release of
// every start-up block at shutdown.
#pragma once

// ShownFlags (ObjectCount bytes), then RotatedCloud, CurrentCloud, TargetCloud and
// PreviousCloud, each 6 * MaxPoints + 2 bytes (in 16 bits) holding MaxPoints points, in
// that order, with AllocateChecked. The clouds start with count 0.
void AllocateShowBuffers();

// Releases ObjectOffsets, ShownFlags, RotatedCloud, CurrentCloud, TargetCloud and
// PreviousCloud, in that order, each with the size it was allocated with.
void ReleaseBuffers();
