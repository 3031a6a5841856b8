#include "screen/text.h"

#include <algorithm>

#include "pc/pc.h"
#include "screen/adapter_registers.h"
#include "screen/font.h"

namespace {

constexpr uint16_t BytesPerRow = 80;

uint8_t RotateRight(uint8_t byte, uint8_t shift)
{
    return static_cast<uint8_t>(byte >> shift | byte << ((8 - shift) & 7));
}

// The Bit Mask is selected: one data write sets it. The read loads the latches with the
// byte, so the write changes only the masked pixels, to the Set/Reset colour.
void PaintMasked(uint16_t segment, uint16_t offset, uint8_t mask)
{
    OutB(Port::GcData, mask);
    ReadByte(segment, offset);
    WriteByte(segment, offset, 0xFF);
}

}  // namespace

namespace {

constexpr uint16_t NoLimit = 0xFFFF;

// The pixels of byte column `column` that lie at or left of lastColumn.
uint8_t ClipMask(uint32_t column, uint16_t lastColumn)
{
    if (lastColumn == NoLimit || 8 * column + 7 <= lastColumn) return 0xFF;
    if (8 * column > lastColumn) return 0x00;
    return static_cast<uint8_t>(0xFF << (7 - (lastColumn - 8 * column)));
}

void DrawTextUpTo(uint16_t x, uint16_t y, uint8_t colour, uint8_t page, const ShortString& text, uint16_t lastColumn)
{
    const uint16_t segment = page == 1 ? Segment::Page1 : Segment::Page0;
    auto pen = static_cast<uint16_t>(y * BytesPerRow + x / 8);
    uint32_t penColumn = x / 8;  // the pen's byte column, counted on past the row's end
    auto shift = static_cast<uint8_t>(x % 8);

    SetGc(Gc::Mode, 0x00);
    SetGc(Gc::EnableSetReset, 0x0F);
    SetGc(Gc::SetReset, colour);
    OutB(Port::GcIndex, Gc::BitMask);

    for (uint8_t i = 0; i < text.length; ++i) {
        const GlyphDescriptor glyph = Glyph(static_cast<uint8_t>(text.chars[i]));
        const auto left = static_cast<uint8_t>(0xFF >> shift);  // the pixels from the pen on
        const uint16_t at = pen;
        const uint32_t atColumn = penColumn;
        const uint8_t glyphShift = shift;
        pen = static_cast<uint16_t>(pen + (glyph.advance + shift) / 8);
        penColumn += (glyph.advance + shift) / 8u;
        shift = static_cast<uint8_t>((glyph.advance + shift) % 8);
        if (ClipMask(atColumn, lastColumn) == 0) break;  // the rest lies past the limit

        const uint8_t* bits = GlyphArea() + glyph.offset;
        for (uint8_t r = 0; r < glyph.rows; ++r) {
            for (uint8_t k = 0; k < glyph.bytesPerRow; ++k) {
                const uint8_t h = RotateRight(*bits++, glyphShift);
                const auto offset = static_cast<uint16_t>(at + r * BytesPerRow + k);
                const uint8_t first = ClipMask(atColumn + k, lastColumn);
                const uint8_t second = ClipMask(atColumn + k + 1, lastColumn);
                if (first != 0) PaintMasked(segment, offset, static_cast<uint8_t>(h & left & first));
                if (second != 0) {
                    PaintMasked(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(h & ~left & second));
                }
            }
        }
    }
}

}  // namespace

void DrawText(uint16_t x, uint16_t y, uint8_t colour, uint8_t page, const ShortString& text)
{
    DrawTextUpTo(x, y, colour, page, text, NoLimit);
}

void DrawTextClipped(uint16_t x, uint16_t y, uint8_t colour, uint8_t page, const ShortString& text, uint16_t lastColumn)
{
    DrawTextUpTo(x, y, colour, page, text, std::min<uint16_t>(lastColumn, NoLimit - 1));
}

uint16_t TextWidth(const ShortString& text)
{
    uint16_t width = 0;
    for (uint8_t i = 0; i < text.length; ++i) {
        width = static_cast<uint16_t>(width + Glyph(static_cast<uint8_t>(text.chars[i])).advance);
    }
    return width;
}
