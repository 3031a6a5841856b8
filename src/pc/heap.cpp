/*
 * Allocates with operator new while counting requested bytes against an optional limit.
 */
#include "pc/heap.h"

#include <algorithm>
#include <new>

namespace pc {

namespace {

constexpr uint32_t UnlimitedHeap = 0x7FFFFFFFu;

}  // namespace

uint32_t Heap::MaxAvail() const
{
    if (!limitBytes_) return UnlimitedHeap;
    const uint32_t limit = *limitBytes_;
    return usedBytes_ >= limit ? 0 : limit - usedBytes_;
}

void* Heap::GetMem(uint16_t size)
{
    if (size > MaxAvail()) return nullptr;
    // A size of 0 still allocates one byte but adds nothing to the count.
    void* block = ::operator new(size == 0 ? 1 : size, std::nothrow);
    if (block) usedBytes_ += size;
    return block;
}

void Heap::FreeMem(void* block, uint16_t size)
{
    if (!block) return;
    ::operator delete(block);
    // Clamped so that an oversized size cannot wrap the unsigned count below zero.
    usedBytes_ -= std::min<uint32_t>(usedBytes_, size);
}

}  // namespace pc
