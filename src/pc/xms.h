// The XMS driver: installation check and entry point through INT 2Fh, and through the
// entry point version (00h), query free memory (08h), allocate (09h), free (0Ah) and
// move (0Bh).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "pc/registers.h"

namespace pc {

// The move structure that DS:SI points to for function 0Bh. With handle 0 an offset is
// a pointer of the program (conventional memory), else a byte offset in the block.
struct XmsMoveParams {
    uint32_t length = 0;
    uint16_t sourceHandle = 0;
    uintptr_t sourceOffset = 0;
    uint16_t destHandle = 0;
    uintptr_t destOffset = 0;
};

namespace XmsError {
inline constexpr uint8_t NotImplemented = 0x80;
inline constexpr uint8_t OutOfMemory = 0xA0;
inline constexpr uint8_t OutOfHandles = 0xA1;
inline constexpr uint8_t InvalidHandle = 0xA2;
inline constexpr uint8_t InvalidSourceHandle = 0xA3;
inline constexpr uint8_t InvalidSourceOffset = 0xA4;
inline constexpr uint8_t InvalidDestHandle = 0xA5;
inline constexpr uint8_t InvalidDestOffset = 0xA6;
inline constexpr uint8_t InvalidLength = 0xA7;
}  // namespace XmsError

class Xms {
public:
    // Not installed: INT 2Fh finds no driver.
    Xms(bool installed, uint32_t freeKb) : installed_(installed), freeKb_(freeKb) {}

    // INT 2Fh, installed: AX=4300h gives AL 80h (present), AX=4310h the entry point in
    // ES:BX (r.proc). Otherwise, or not installed, the registers stay as they were.
    void Multiplex(Registers& r);

    // A call of the entry point: AH = function; results in AX, BL, DX.
    void Call(Registers& r);

    uint32_t FreeKb() const { return freeKb_; }
    // The bytes of a block (tests).
    const std::vector<uint8_t>* Block(uint16_t handle) const;

private:
    void Allocate(Registers& r);
    void Free(Registers& r);
    void Move(Registers& r);

    bool installed_;
    uint32_t freeKb_;
    uint16_t nextHandle_ = 1;
    std::map<uint16_t, std::vector<uint8_t>> blocks_;
};

}  // namespace pc
