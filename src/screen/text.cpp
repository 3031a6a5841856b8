#include "screen/text.h"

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

void DrawText(uint16_t x, uint16_t y, uint8_t colour, uint8_t page, const ShortString& text)
{
    const uint16_t segment = page == 1 ? Segment::Page1 : Segment::Page0;
    auto pen = static_cast<uint16_t>(y * BytesPerRow + x / 8);
    auto shift = static_cast<uint8_t>(x % 8);

    SetGc(Gc::Mode, 0x00);
    SetGc(Gc::EnableSetReset, 0x0F);
    SetGc(Gc::SetReset, colour);
    OutB(Port::GcIndex, Gc::BitMask);

    for (uint8_t i = 0; i < text.length; ++i) {
        const GlyphDescriptor glyph = Glyph(static_cast<uint8_t>(text.chars[i]));
        const auto left = static_cast<uint8_t>(0xFF >> shift);  // the pixels from the pen on
        const uint16_t at = pen;
        const uint8_t glyphShift = shift;
        pen = static_cast<uint16_t>(pen + (glyph.advance + shift) / 8);
        shift = static_cast<uint8_t>((glyph.advance + shift) % 8);

        const uint8_t* bits = GlyphArea() + glyph.offset;
        for (uint8_t r = 0; r < glyph.rows; ++r) {
            for (uint8_t k = 0; k < glyph.bytesPerRow; ++k) {
                const uint8_t h = RotateRight(*bits++, glyphShift);
                const auto offset = static_cast<uint16_t>(at + r * BytesPerRow + k);
                PaintMasked(segment, offset, h & left);
                PaintMasked(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(h & ~left));
            }
        }
    }
}

uint16_t TextWidth(const ShortString& text)
{
    uint16_t width = 0;
    for (uint8_t i = 0; i < text.length; ++i) {
        width = static_cast<uint16_t>(width + Glyph(static_cast<uint8_t>(text.chars[i])).advance);
    }
    return width;
}
