/*
 * Models a planar display adapter in which one 32-bit cell holds the four plane bytes of an
 * address, so masks and merges act on all planes at once. Port writes land in registers, which
 * Recompute expands into the 32-bit masks that reads and writes use. A read fills the latches that
 * a later write merges with, so a masked update needs its read first. WriteWords and PaintPoints
 * are shortcuts that must leave memory, registers and latches as the byte-by-byte path would.
 */
#include "pc/ega.h"

#include <algorithm>
#include <cstring>

#include "pc/io_bus.h"
#include "pc/ports.h"

namespace pc {

namespace {

uint32_t ExpandPlanes(uint8_t mask) { return PlaneBytes[mask & 0x0F]; }

// Rotates right within eight bits, so 01h by 1 gives 80h. A count of 0 works because v << 8 falls
// away in the cast.
uint8_t Rotate(uint8_t v, int count)
{
    count &= 7;
    return static_cast<uint8_t>((v >> count) | (v << (8 - count)));
}

}  // namespace

Ega::Ega(IoBus& bus)
{
    bus.Claim<&Ega::SeqIndexValue, &Ega::SeqIndex>(Port::SeqIndex, *this);
    bus.Claim<&Ega::SeqDataValue, &Ega::SeqData>(Port::SeqData, *this);
    bus.ClaimGraphicsController(*this);
    ResetRegisters();
}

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
    // The registers were set directly rather than through GcData, so the derived masks are stale
    // until this runs.
    Recompute();
}

void Ega::WriteWords(uint16_t offset, uint16_t value, uint32_t count)
{
    if (slowWrite_ || bitMask32_ != 0xFFFFFFFFu) {
        // The result depends on the latches: byte by byte, as the string store does it.
        for (uint32_t i = 0; i < count; ++i) {
            Write(offset, static_cast<uint8_t>(value));
            Write(static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
            offset = static_cast<uint16_t>(offset + 2);
        }
        return;
    }
    // With the whole byte selected each store's result is independent of the latches.
    const auto result = [this](uint8_t byte) { return ((byte * 0x01010101u) & ~enableSetReset32_) | setReset32_; };
    const uint32_t low = result(static_cast<uint8_t>(value)) & mapMask32_;
    const uint32_t high = result(static_cast<uint8_t>(value >> 8)) & mapMask32_;
    const uint32_t keep = ~mapMask32_;
    // Offset FFFFh with a count of 1 ends at 10001h, past the 10000h cells, and so takes the
    // wrapping loop at the end, which puts the high byte at 0.
    if (offset + 2 * count <= planes_.size()) {
        uint32_t* cell = planes_.data() + offset;
        // With all planes enabled and both bytes giving the same cell, nothing old survives and
        // the run can be filled without reading it.
        if (keep == 0 && low == high) {
            if (low == (low & 0xFF) * 0x01010101u) {  // one byte value throughout, as a clear has
                std::memset(cell, static_cast<int>(low & 0xFF), 2 * count * sizeof *cell);
            } else {
                std::fill(cell, cell + 2 * count, low);
            }
            return;
        }
        for (uint32_t i = 0; i < count; ++i) {
            cell[2 * i] = (cell[2 * i] & keep) | low;
            cell[2 * i + 1] = (cell[2 * i + 1] & keep) | high;
        }
        return;
    }
    uint32_t at = offset;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t& a = planes_[at & 0xFFFF];
        uint32_t& b = planes_[(at + 1) & 0xFFFF];
        a = (a & keep) | low;
        b = (b & keep) | high;
        at += 2;
    }
}

uint8_t Ega::WritePoints(uint16_t base, uint16_t rowStep, const PointWrite* points, uint32_t count)
{
    // PaintPoints reads points[count - 1], so an empty batch has to leave here, with registers and
    // latches untouched.
    if (count == 0) return 0;
    uint8_t pages = 0;
    const auto touch = [&](uint32_t at) {
        const auto offset = static_cast<uint16_t>(at);
        pages |= static_cast<uint8_t>(1u << (offset >> 15));
        // The argument is evaluated before the call, so Read loads the latches that Write then
        // merges with.
        Write(offset, Read(offset));
    };
    // PaintPoints relies on neither condition holding. The test is needed only once, since a batch
    // changes just Set/Reset and the Bit Mask.
    if (slowWrite_ || enableSetReset32_ != 0xFFFFFFFFu) {
        for (uint32_t i = 0; i < count; ++i) {
            const PointWrite& p = points[i];
            const uint32_t at = base + p.offset;
            GcIndex(Gc::SetReset);
            GcData(p.colour);
            GcIndex(Gc::BitMask);
            GcData(p.mask);
            touch(at);
            if (rowStep) touch(at + rowStep);
            if (p.spills) {
                GcIndex(Gc::BitMask);
                GcData(0x80);
                touch(at + 1);
                if (rowStep) touch(at + 1 + rowStep);
            }
        }
        return pages;
    }
    if (rowStep == 0) return PaintPoints<false>(base, rowStep, points, count);
    return PaintPoints<true>(base, rowStep, points, count);
}

// Write mode 0 with every plane's data from Set/Reset: a read-modify-write makes each plane
// byte (Set/Reset AND Bit Mask) OR (itself AND NOT Bit Mask) where the Map Mask enables it,
// whatever value is written.
template <bool TwoRows>
uint8_t Ega::PaintPoints(uint16_t base, uint16_t rowStep, const PointWrite* points, uint32_t count)
{
    uint32_t* planes = planes_.data();
    const uint32_t mapMask = mapMask32_;
    const uint32_t second = 0x80808080u & mapMask;
    uint32_t latches = latches_;
    // Every offset ORed and ANDed: bit 15 of the first set, or of the second clear, shows
    // a touched byte from 8000h on, or below it.
    uint32_t anyBits = 0, allBits = 0xFFFF;
    const auto paint = [&](uint32_t at, uint32_t colour, uint32_t change) {
        const auto offset = static_cast<uint16_t>(at);
        anyBits |= offset;
        allBits &= offset;
        latches = planes[offset];
        // Takes colour where change has a 1 and keeps the old bit elsewhere. Colour 5 (00FF00FFh)
        // with mask 40h on an empty cell, all planes enabled, gives 00400040h.
        planes[offset] = latches ^ ((latches ^ colour) & change);
    };
    for (uint32_t i = 0; i < count; ++i) {
        const PointWrite& p = points[i];
        const uint32_t colour = PlaneBytes[p.colour & 0x0F];
        const uint32_t at = base + p.offset;
        const uint32_t change = (p.mask * 0x01010101u) & mapMask;
        paint(at, colour, change);
        if (TwoRows) paint(at + rowStep, colour, change);
        if (p.spills) {
            paint(at + 1, colour, second);
            if (TwoRows) paint(at + 1 + rowStep, colour, second);
        }
    }
    const PointWrite& last = points[count - 1];
    const uint8_t mask = last.spills ? 0x80 : last.mask;
    // Intermediate register values are never seen, so only the last point's are stored. Set/Reset
    // needs no AND with its enable mask here, as that is all ones on this path.
    latches_ = latches;
    gc_[Gc::SetReset] = last.colour;
    gc_[Gc::BitMask] = mask;
    gcIndex_ = Gc::BitMask;
    setReset32_ = PlaneBytes[last.colour & 0x0F];
    bitMask32_ = mask * 0x01010101u;
    // Touching 7FFFh and 8000h sets bit 15 in anyBits and clears it in allBits, which gives 2 | 1
    // = 3.
    return static_cast<uint8_t>((anyBits >> 15 & 1) << 1 | (~allBits >> 15 & 1));
}

void Ega::SeqData(uint8_t value)
{
    if (seqIndex_ == Seq::MapMask) {
        mapMask_ = value & 0x0F;
        Recompute();
    }
}

// Has to follow a change to any register it reads; GcData skips it for Set/Reset and the Bit Mask
// by updating their masks itself.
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

// Works on the latches, so Read must load them first. A result bit stays 1 where every plane
// selected by Color Don't Care matches its Color Compare bit: compare 5 with care 0Fh marks the
// pixels of colour 5, and care 0 gives FFh.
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
    // Mode 1 copies the latches whole, bypassing the Bit Mask and the function unit; the Map Mask
    // below still applies.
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
    // Pixel 0 is the leftmost, in bit 7. A cell of 00800080h has that bit set in planes 0 and 2,
    // so pixel 0 reads as colour 5.
    const int bit = 7 - (x & 7);
    uint8_t colour = 0;
    for (int k = 0; k < 4; ++k) {
        colour |= static_cast<uint8_t>(((cell >> (8 * k + bit)) & 1u) << k);
    }
    return colour;
}

}  // namespace pc
