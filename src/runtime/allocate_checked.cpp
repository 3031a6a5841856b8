/*
 * Allocates a heap block or halts, testing free space first and the returned pointer after.
 */
#include "runtime/allocate_checked.h"

#include "pc/pc.h"

namespace {

constexpr uint8_t OutOfMemoryExit = 8;

}  // namespace

void AllocateChecked(uint16_t size, void*& block)
{
    if (uint32_t{size} > MaxAvail()) Halt(OutOfMemoryExit);
    block = GetMem(size);
    if (block == nullptr) Halt(OutOfMemoryExit);
}
