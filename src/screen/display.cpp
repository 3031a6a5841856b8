/*
 * Drives the display through BIOS interrupts, adapter ports and writes to video memory.
 * InitDisplay sets the graphics mode and fills the state that other screen code reads; the fills
 * then turn pixel coordinates into a page segment and a byte offset. Each fill sets up the
 * graphics controller registers it depends on before touching memory, because earlier drawing may
 * have left a colour or a one-pixel mask in them.
 */
#include "screen/display.h"

#include <cassert>

#include "pc/pc.h"
#include "screen/adapter_registers.h"
#include "screen/screen_state.h"

namespace {

constexpr uint16_t BytesPerRow = 80;
constexpr uint8_t GraphicsMode = 0x10;

uint16_t PageSegment(uint8_t page)
{
    assert(page <= 1);
    // Segments count 16-byte units, so page 1 begins 32768 bytes after page 0, beyond the 350 * 80
    // = 28000 bytes a page shows.
    return static_cast<uint16_t>(Segment::Page0 + page * 0x800);
}

// A fill's width is rounded as width + width%8: one ending in 4-7 gains a byte, one
// ending in 1-3 loses its partial byte.
uint32_t RoundedWidth(uint16_t width) { return width + width % 8u; }
// Width 37 becomes 42 and gives 5 bytes; width 33 becomes 34 and gives 4.
uint16_t FillBytes(uint16_t width) { return static_cast<uint16_t>(RoundedWidth(width) / 8); }

void FillRow(uint16_t segment, uint16_t offset, uint16_t count, uint8_t value)
{
    for (uint16_t i = 0; i < count; ++i) WriteByte(segment, static_cast<uint16_t>(offset + i), value);
}

uint16_t RowOffset(uint16_t x, uint32_t row) { return static_cast<uint16_t>(row * BytesPerRow + x / 8); }

}  // namespace

uint8_t GetVideoMode()
{
    Registers r{};
    r.ax = 0x0F00;
    Interrupt(0x10, r);
    return r.al();
}

void SetVideoMode(uint8_t mode)
{
    Registers r{};
    r.ax = mode;
    Interrupt(0x10, r);
}

void InitDisplay()
{
    Registers r{};
    r.ax = 0x1A00;  // display combination code; BL stays 0 where the BIOS lacks it
    Interrupt(0x10, r);
    // Bit 3 is kept in place, so code 08h gives 8 while 04h and 07h give 0.
    VgaPresent = r.bl() & 0x08;

    SetVideoMode(GraphicsMode);

    r = Registers{};
    r.ax = 0x0004;  // mouse position
    r.cx = 32;
    r.dx = 32;
    Interrupt(0x33, r);

    r = Registers{};
    r.ax = 0x0003;  // mouse position and buttons; cx, dx stay 0 without a driver
    Interrupt(0x33, r);
    MouseStartX = r.cx;
    MouseStartY = r.dx;

    // The same grey ramp through the DAC entries of colours 1-7 and of colours 8-14.
    constexpr uint8_t Entries[] = {1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62};
    constexpr uint8_t Greys[] = {12, 18, 22, 33, 40, 52, 63};
    for (int i = 0; i < 14; ++i) {
        // The index wraps after seven entries, so entries 1 and 56 both get grey 12, and entries 7
        // and 62 both get 63.
        const uint8_t grey = Greys[i % 7];
        SetDacEntry(Entries[i], grey, grey, grey);
    }
}

void ShowPage(uint8_t page)
{
    Registers r{};
    r.ax = static_cast<uint16_t>(0x0500 | page);
    Interrupt(0x10, r);
}

void SetDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue)
{
    // The DAC takes the three data writes as red, green and blue of the chosen entry, so the index
    // must go first and the order is fixed.
    OutB(Port::DacWriteIndex, index);
    OutB(Port::DacData, red);
    OutB(Port::DacData, green);
    OutB(Port::DacData, blue);
}

void WaitRetrace()
{
    while ((InB(Port::InputStatus1) & 0x08) == 0) Idle();
}

void FillRect(uint16_t x, uint16_t y, uint16_t width, uint16_t height, uint8_t value, uint8_t page)
{
    const uint16_t count = FillBytes(width);
    const uint16_t segment = PageSegment(page);
    // With Set/Reset off and every bit enabled, the planes take the written byte itself, so no
    // read is needed to load the latches.
    SetGc(Gc::EnableSetReset, 0x00);
    SetGc(Gc::BitMask, 0xFF);
    for (uint32_t row = y; row < uint32_t{y} + height; ++row) FillRow(segment, RowOffset(x, row), count, value);
    SetMapMask(0x0F);
}

void FrameRect(uint16_t x, uint16_t y, uint16_t width, uint16_t height)
{
    // With height 0 the bottom edge would land on row y - 1.
    if (height < 2) return;
    const uint16_t count = FillBytes(width);
    // The last byte column: x 100 and width 445 give (100 + 450) / 8 - 1 = 67, which holds pixels
    // 536 to 543.
    const auto right = static_cast<uint16_t>((x + RoundedWidth(width)) / 8 - 1);
    const uint16_t segment = Segment::Page0;
    SetGc(Gc::EnableSetReset, 0x00);
    SetGc(Gc::BitMask, 0xFF);
    SetMapMask(0x0F);
    FillRow(segment, RowOffset(x, y), count, 0xFF);
    for (uint32_t row = y + 1u; row < uint32_t{y} + height - 1; ++row) {
        WriteByte(segment, RowOffset(x, row), 0x80);
        WriteByte(segment, static_cast<uint16_t>(row * BytesPerRow + right), 0x01);
    }
    FillRow(segment, RowOffset(x, y + height - 1u), count, 0xFF);
    SetMapMask(0x0F);
}

void ClearRows(uint8_t page, uint16_t firstRow, uint16_t rowCount)
{
    const uint16_t segment = PageSegment(page);
    // Planes with Set/Reset enabled take this 0 and the others take the stored 0, so the rows
    // clear whatever Enable Set/Reset holds.
    SetGc(Gc::SetReset, 0x00);
    SetGc(Gc::BitMask, 0xFF);
    SetMapMask(0x0F);
    const uint32_t words = uint32_t{rowCount} * (BytesPerRow / 2);
    StoreWords(segment, static_cast<uint16_t>(firstRow * BytesPerRow), 0, words);  // REP STOSW
}

void PaintPoints(uint8_t page, uint16_t rowStep, const pc::PointWrite* points, uint32_t count)
{
    WritePoints(PageSegment(page), rowStep, points, count);
}
