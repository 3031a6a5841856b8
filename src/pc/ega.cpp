#include "pc/ega.h"

#include "pc/ports.h"

namespace pc {

namespace {

// Each bit k of a 4-bit plane mask as a whole byte k of a word.
uint32_t ExpandPlanes(uint8_t mask)
{
    uint32_t word = 0;
    for (int k = 0; k < 4; ++k) {
        if (mask & (1u << k)) word |= 0xFFu << (8 * k);
    }
    return word;
}

uint8_t Rotate(uint8_t v, int count)
{
    count &= 7;
    return static_cast<uint8_t>((v >> count) | (v << (8 - count)));
}

}  // namespace

Ega::Ega() { ResetRegisters(); }

void Ega::ResetRegisters()
{
    gc_.fill(0);
    gc_[Gc::ColorDontCare] = 0x0F;
    gc_[Gc::BitMask] = 0xFF;
    gc_[Gc::Misc] = 0x05;
    gcIndex_ = 0;
    seqIndex_ = 0;
    mapMask_ = 0x0F;
    latches_ = 0;
    Recompute();
}

void Ega::GcData(uint8_t value)
{
    gc_[gcIndex_] = value;
    Recompute();
}

void Ega::SeqData(uint8_t value)
{
    if (seqIndex_ == Seq::MapMask) {
        mapMask_ = value & 0x0F;
        Recompute();
    }
}

void Ega::Recompute()
{
    const uint32_t enable = ExpandPlanes(gc_[Gc::EnableSetReset] & 0x0F);
    enableSetReset32_ = enable;
    setReset32_ = ExpandPlanes(gc_[Gc::SetReset] & 0x0F) & enable;
    bitMask32_ = gc_[Gc::BitMask] * 0x01010101u;
    mapMask32_ = ExpandPlanes(static_cast<uint8_t>(mapMask_));
    readShift_ = static_cast<uint8_t>(8 * (gc_[Gc::ReadMapSelect] & 3));
    readMode1_ = (gc_[Gc::Mode] & 0x08) != 0;
    slowWrite_ = (gc_[Gc::Mode] & 0x03) != 0 || gc_[Gc::DataRotate] != 0;
}

uint8_t Ega::CompareRead() const
{
    const uint8_t compare = gc_[Gc::ColorCompare] & 0x0F;
    const uint8_t care = gc_[Gc::ColorDontCare] & 0x0F;
    uint8_t result = 0xFF;
    for (int k = 0; k < 4; ++k) {
        if (!(care & (1u << k))) continue;
        const uint8_t plane = static_cast<uint8_t>(latches_ >> (8 * k));
        result &= (compare & (1u << k)) ? plane : static_cast<uint8_t>(~plane);
    }
    return result;
}

// Write modes 1-3 and the rotate/function unit, which the program never uses; kept so
// that every register value has its adapter meaning.
void Ega::SlowWrite(uint16_t offset, uint8_t value)
{
    const uint8_t mode = gc_[Gc::Mode] & 0x03;
    const uint8_t function = (gc_[Gc::DataRotate] >> 3) & 0x03;
    const uint8_t rotated = Rotate(value, gc_[Gc::DataRotate] & 0x07);
    uint32_t result = 0;
    if (mode == 1) {
        result = latches_;
    } else {
        uint32_t source = 0;
        uint32_t mask = bitMask32_;
        if (mode == 0) {
            source = rotated * 0x01010101u;
            source = (source & ~enableSetReset32_) | setReset32_;
        } else if (mode == 2) {
            source = ExpandPlanes(value & 0x0F);
        } else {  // mode 3: Set/Reset colour, masked by the rotated value and the Bit Mask
            source = ExpandPlanes(gc_[Gc::SetReset] & 0x0F);
            mask &= rotated * 0x01010101u;
        }
        switch (function) {
        case 1: source &= latches_; break;
        case 2: source |= latches_; break;
        case 3: source ^= latches_; break;
        default: break;
        }
        result = (source & mask) | (latches_ & ~mask);
    }
    uint32_t& cell = planes_[offset];
    cell = (cell & ~mapMask32_) | (result & mapMask32_);
}

uint8_t Ega::Pixel(uint32_t byteOffset, int x) const
{
    const uint32_t cell = planes_[byteOffset & 0xFFFF];
    const int bit = 7 - (x & 7);
    uint8_t colour = 0;
    for (int k = 0; k < 4; ++k) {
        colour |= static_cast<uint8_t>(((cell >> (8 * k + bit)) & 1u) << k);
    }
    return colour;
}

}  // namespace pc
