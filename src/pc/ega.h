// The 16-colour planar display adapter: four 64 KiB planes, four latches, the graphics
// controller and the sequencer's Map Mask. Reads and writes take the byte offset into
// display memory (segment A000h is offset 0, A800h offset 8000h).
#pragma once

#include <array>
#include <cstdint>

#include "pc/ports.h"

namespace pc {

class IoBus;

// Each bit k of a 4-bit plane mask as a whole byte k of a word.
inline constexpr std::array<uint32_t, 16> PlaneBytes = [] {
    std::array<uint32_t, 16> table{};
    for (int mask = 0; mask < 16; ++mask) {
        for (int k = 0; k < 4; ++k) {
            if (mask & (1 << k)) table[mask] |= 0xFFu << (8 * k);
        }
    }
    return table;
}();

// One point of a plotter's batch (see Ega::WritePoints), at a byte offset into a page.
struct PointWrite {
    uint16_t offset = 0;
    uint8_t colour = 0;   // for Set/Reset
    uint8_t mask = 0;     // for the Bit Mask
    bool spills = false;  // its second pixel is bit 7 of the next byte
};

class Ega {
public:
    explicit Ega(IoBus& bus);  // claims 3C4h-3C5h, 3CEh-3CFh

    // Loads all four latches and returns the plane chosen by Read Map Select
    // (read mode 0), or the colour-compare result (read mode 1).
    uint8_t Read(uint16_t offset)
    {
        latches_ = planes_[offset];
        if (readMode1_) return CompareRead();
        return static_cast<uint8_t>(latches_ >> readShift_);
    }

    // Write mode 0, no rotation, replace: in each plane enabled by the Map Mask the byte
    // becomes (s AND BitMask) OR (latch AND NOT BitMask), s being the Set/Reset colour's
    // plane bit (FFh/00h) where Enable Set/Reset has it, else the written value.
    void Write(uint16_t offset, uint8_t value)
    {
        if (slowWrite_) {
            SlowWrite(offset, value);
            return;
        }
        uint32_t source = value * 0x01010101u;
        source = (source & ~enableSetReset32_) | setReset32_;
        const uint32_t result = (source & bitMask32_) | (latches_ & ~bitMask32_);
        uint32_t& cell = planes_[offset];
        cell = (cell & ~mapMask32_) | (result & mapMask32_);
    }

    // A run of count 16-bit stores from offset on (REP STOSW): each word is its low byte
    // at the offset, then its high byte, offsets wrapping within the 64 KiB.
    void WriteWords(uint16_t offset, uint16_t value, uint32_t count);

    // What a plotter does for each point, in order, with the page at base (a display
    // memory offset) and rowStep 0 or 80: Set/Reset = colour and Bit Mask = mask through
    // the graphics controller's index and data ports, a read-modify-write of the byte at
    // offset and, when rowStep is non-zero, at offset + rowStep; a spilling point then sets
    // the Bit Mask to 80h and does the same at offset + 1. Every register, latch and plane
    // byte ends as that sequence of port writes, reads and writes leaves them, offsets
    // wrapping within the 64 KiB. Returns the display memory offsets' pages touched: bit 0
    // for one below 8000h, bit 1 for one from 8000h on.
    uint8_t WritePoints(uint16_t base, uint16_t rowStep, const PointWrite* points, uint32_t count);

    // Graphics controller (3CEh index, 3CFh data) and sequencer (3C4h index, 3C5h data).
    void GcIndex(uint8_t index) { gcIndex_ = index & 0x0F; }
    void GcData(uint8_t value)
    {
        gc_[gcIndex_] = value;
        // The two registers that drawing changes per point or glyph; the rest rarely.
        if (gcIndex_ == 0) {
            setReset32_ = PlaneBytes[value & 0x0F] & enableSetReset32_;
        } else if (gcIndex_ == 8) {
            bitMask32_ = value * 0x01010101u;
        } else {
            Recompute();
        }
    }
    uint8_t GcIndexValue() const { return gcIndex_; }
    uint8_t GcDataValue() const { return gc_[gcIndex_]; }
    uint8_t GcRegister(uint8_t index) const { return gc_[index & 0x0F]; }
    void SeqIndex(uint8_t index) { seqIndex_ = index & 0x07; }
    void SeqData(uint8_t value);
    uint8_t SeqIndexValue() const { return seqIndex_; }
    // Only the Map Mask reads back; the other sequencer registers read 0.
    uint8_t SeqDataValue() const { return seqIndex_ == Seq::MapMask ? static_cast<uint8_t>(mapMask_) : 0; }
    uint8_t MapMask() const { return static_cast<uint8_t>(mapMask_); }

    // The mode set: registers to their power-on values, optionally memory cleared.
    void ResetRegisters();
    void ClearMemory() { planes_.fill(0); }

    uint32_t Latches() const { return latches_; }
    const uint32_t* Planes() const { return planes_.data(); }
    uint32_t* Planes() { return planes_.data(); }

    // Colour number 0..15 of pixel x of the byte at offset (for tests and frames).
    uint8_t Pixel(uint32_t byteOffset, int x) const;

private:
    uint8_t CompareRead() const;
    void SlowWrite(uint16_t offset, uint8_t value);
    // WritePoints in the plotter's state, with rowStep non-zero or zero.
    template <bool TwoRows>
    uint8_t PaintPoints(uint16_t base, uint16_t rowStep, const PointWrite* points, uint32_t count);
    void Recompute();

    std::array<uint8_t, 16> gc_{};
    uint8_t gcIndex_ = 0;
    uint8_t seqIndex_ = 0;
    uint32_t mapMask_ = 0x0F;
    // Derived from the registers: every plane's byte of a 32-bit word.
    uint32_t setReset32_ = 0;  // Set/Reset planes that Enable Set/Reset selects
    uint32_t enableSetReset32_ = 0;
    uint32_t bitMask32_ = 0xFFFFFFFFu;
    uint32_t mapMask32_ = 0xFFFFFFFFu;
    uint8_t readShift_ = 0;
    bool readMode1_ = false;
    bool slowWrite_ = false;  // write mode 1-3, a rotation or a logical function
    uint32_t latches_ = 0;    // plane k in byte k
    std::array<uint32_t, 0x10000> planes_{};
};

}  // namespace pc
