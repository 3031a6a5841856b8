/*
 * Implements byte-wise upper-casing, trimming by a character set, and the heap copies of short
 * strings. Both trims first turn the set into a lookup table, then move one index past its
 * members. A heap copy takes its block through HeapAllocate and returns it in Release.
 */
#include "runtime/short_string.h"

#include <array>

#include "pc/pc.h"

namespace {

constexpr uint8_t HeapOverflow = 203;

std::array<bool, 256> Members(const ShortString& chars)
{
    std::array<bool, 256> in{};
    // The cast matters where char is signed: bytes 80h..FFh would otherwise index below the array.
    for (const char c : chars.View()) in[static_cast<uint8_t>(c)] = true;
    return in;
}

}  // namespace

ShortString UpperCaseStr(const ShortString& s)
{
    ShortString upper = s;
    for (int i = 0; i < upper.length; ++i) {
        const auto c = static_cast<uint8_t>(upper.chars[i]);
        if (c >= 0x61 && c <= 0x7A) upper.chars[i] = static_cast<char>(c - 0x20);
    }
    return upper;
}

ShortString TrimLeftChars(const ShortString& chars, const ShortString& s)
{
    const auto in = Members(chars);
    int first = 0;
    while (first < s.length && in[static_cast<uint8_t>(s.chars[first])]) ++first;
    return ShortString(s.View().substr(first));
}

ShortString TrimRightChars(const ShortString& chars, const ShortString& s)
{
    const auto in = Members(chars);
    int end = s.length;
    while (end > 0 && in[static_cast<uint8_t>(s.chars[end - 1])]) --end;
    return ShortString(s.View().substr(0, end));
}

ShortString TrimSpaces(const ShortString& s) { return TrimLeftChars(SpaceChars, TrimRightChars(SpaceChars, s)); }

void* HeapAllocate(uint16_t size)
{
    void* block = GetMem(size);
    if (block == nullptr) Halt(HeapOverflow);
    return block;
}

HeapStr& HeapStr::operator=(HeapStr&& other) noexcept
{
    // Without this test a self-move would free the block and lose the string.
    if (this != &other) {
        Release();
        block_ = other.block_;
        other.block_ = nullptr;
    }
    return *this;
}

void HeapStr::Release()
{
    if (block_ == nullptr) return;
    // The size is read from the block's own length byte, so it must be fetched before the block is
    // freed.
    FreeMem(block_, BlockSize());
    block_ = nullptr;
}

HeapStr StrToHeap(const ShortString& s)
{
    HeapStr heap;
    if (s.length == 0) return heap;
    heap.block_ = static_cast<uint8_t*>(HeapAllocate(static_cast<uint16_t>(s.length + 1)));
    heap.block_[0] = s.length;
    std::memcpy(heap.block_ + 1, s.chars, s.length);
    return heap;
}

// Taking P by value means the caller moves its handle in and is left with null.
void FreeHeapStr(HeapStr p) { p.Release(); }
