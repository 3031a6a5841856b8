// The start-up's heap blocks: every buffer whose size comes from the library header is
// taken this way, once, before the show begins.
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
