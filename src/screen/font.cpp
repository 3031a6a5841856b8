/*
 * Compiles the font's bytes in and decodes the little-endian fields on each call; a uint8_t code
 * always lands on one of the 256 descriptors.
 */
#include "screen/font.h"

// Built from font_glyphs.txt by make_font_block.
const uint8_t FontBlock[] = {
#include "screen/font_block.inc"
};
static_assert(sizeof FontBlock == FontBlockSize, "the glyph source must give the block's 2171 bytes");

GlyphDescriptor Glyph(uint8_t code)
{
    const uint8_t* d = FontBlock + 2 + code * GlyphDescriptorSize;
    return GlyphDescriptor{d[0], d[1], d[2], static_cast<uint16_t>(d[3] | d[4] << 8)};
}

uint16_t GlyphAreaSize() { return static_cast<uint16_t>(FontBlock[0] | FontBlock[1] << 8); }
