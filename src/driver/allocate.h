// The start-up's heap blocks: AllocateChecked, the shown flags and the four cloud buffers,
// and their release at shutdown.
#pragma once

#include <cstdint>

// Compares size with the largest free heap block (both as 32-bit values): when size is
// larger, or the heap cannot give the block, the process ends at once with exit code 8
// and no message; otherwise block receives a new block of size bytes.
void AllocateChecked(uint16_t size, void*& block);

template <typename T>
void AllocateChecked(uint16_t size, T*& block)
{
    void* raw = nullptr;
    AllocateChecked(size, raw);
    block = static_cast<T*>(raw);
}

// The ObjectOffsets block, 4 * ObjectCount bytes (the product in 16 bits).
void AllocateObjectOffsets();

// ShownFlags (ObjectCount bytes), then RotatedCloud, CurrentCloud, TargetCloud and
// PreviousCloud, each 6 * MaxPoints + 2 bytes (in 16 bits) holding MaxPoints points, in
// that order. The clouds start with count 0.
void AllocateShowBuffers();

// Releases ObjectOffsets, ShownFlags, RotatedCloud, CurrentCloud, TargetCloud and
// PreviousCloud, in that order, each with the size it was allocated with.
void ReleaseBuffers();
