// The program's heap: blocks from the host's memory, within the limit the host sets.
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

class Heap {
public:
    // No limit: the host's memory.
    explicit Heap(std::optional<uint32_t> limitBytes) : limitBytes_(limitBytes) {}

    // The largest block that can be had.
    uint32_t MaxAvail() const;
    // A block of size bytes, or nullptr when it cannot be had.
    void* GetMem(uint16_t size);
    // Gives back a block of GetMem; nullptr is ignored.
    void FreeMem(void* block, uint16_t size);
    uint32_t Used() const { return usedBytes_; }

private:
    std::optional<uint32_t> limitBytes_;
    uint32_t usedBytes_ = 0;
};

}  // namespace pc
