// The program's proportional bitmap font, FontBlock: a 2-byte glyph-area size, 256
// five-byte glyph descriptors in code order and the glyph area, little-endian. Built at
// build time from the readable glyph source font_glyphs.txt.
//
// A glyph is rows x bytesPerRow bytes, rows from the top of the text line down, each
// row's bytes left to right, bit 7 the leftmost pixel, a set bit ink. Capitals and digits
// stand on rows 2-8, descenders reach row 10. Codes 33-126 are printable ASCII, 127 a C
// in a circle, 128 a degree sign; the space advances 6 pixels and draws nothing; codes
// 0-31 and 129-255 neither draw nor advance.
#pragma once

#include <cstdint>

inline constexpr uint16_t FontBlockSize = 2171;
inline constexpr uint16_t GlyphDescriptorSize = 5;
inline constexpr uint16_t GlyphAreaStart = 2 + 256 * GlyphDescriptorSize;  // 1282

extern const uint8_t FontBlock[FontBlockSize];

struct GlyphDescriptor {
    uint8_t rows = 0;         // stored rows, 0-11; 0 draws nothing
    uint8_t bytesPerRow = 0;  // 1 or 2, 0 without rows
    uint8_t advance = 0;      // pen advance and width in pixels
    uint16_t offset = 0;      // of the glyph's first byte in the glyph area
};

// The descriptor of a character code, read from FontBlock.
GlyphDescriptor Glyph(uint8_t code);

// The glyph area's size as the block's first word states it (889).
uint16_t GlyphAreaSize();

// The glyph area: the glyphs' bytes in code order without gaps.
inline const uint8_t* GlyphArea() { return FontBlock + GlyphAreaStart; }
