// Text on the graphics screen in the program's bitmap font (screen/font.h), drawn
// transparently: only the glyphs' ink pixels change.
#pragma once

#include <cstdint>

#include "runtime/short_string.h"

// Draws text with its first glyph's top-left pixel at (x, y) on page 1 (segment A800h)
// when page is 1 and on page 0 otherwise, the ink in colour (its low four bits). The pen
// moves by each character's advance, so the text ends at x + TextWidth(text). Each glyph
// byte is aligned to the pen by one rotation and painted with two masked
// read-modify-writes through Set/Reset. Nothing is clipped: a row past byte column 79
// runs on at the left of the next display row.
// Leaves Mode 00h, Enable Set/Reset 0Fh, Set/Reset = colour and the graphics
// controller's index on the Bit Mask.
void DrawText(uint16_t x, uint16_t y, uint8_t colour, uint8_t page, const ShortString& text);

// As DrawText, but cut at pixel column lastColumn of the display row: no pixel right of it
// changes, and the glyphs that start past it are not drawn. Leaves the same registers.
void DrawTextClipped(uint16_t x, uint16_t y, uint8_t colour, uint8_t page, const ShortString& text,
                     uint16_t lastColumn);

// The sum of the advances of text's characters in pixels; 0 for the empty text.
uint16_t TextWidth(const ShortString& text);
