// Random access to the bytes of a file: what the image-length rules and the library
// check read through. The program reads its files through DOS; the tool, the tests
// and the fuzz target read bytes held in memory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

namespace library {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The file's size in bytes, or -1 when it cannot be had.
    virtual int64_t Size() = 0;
    // Reads up to count bytes from position on; returns how many arrived (0 at or past
    // the end and on any failure).
    virtual uint32_t ReadAt(int64_t position, void* buffer, uint32_t count) = 0;
};

class MemoryByteSource final : public ByteSource {
public:
    explicit MemoryByteSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }
    uint32_t ReadAt(int64_t position, void* buffer, uint32_t count) override
    {
        if (position < 0 || static_cast<uint64_t>(position) >= bytes_.size()) return 0;
        const auto n =
            static_cast<uint32_t>(std::min<uint64_t>(count, bytes_.size() - static_cast<uint64_t>(position)));
        std::memcpy(buffer, bytes_.data() + position, n);
        return n;
    }

private:
    std::span<const uint8_t> bytes_;
};

}  // namespace library
