// The display layer of the 640x350 16-colour planar mode (BIOS mode 10h): the mode
// switch, the two pages, palette writes, the retrace wait and byte-granular fills.
//
// Page p lives at segment A000h + p*800h; pixel (x, y) is bit 7 - x%8 of byte y*80 + x/8
// in each of the four planes. Drawing uses write mode 0 with the graphics controller's
// Set/Reset, Enable Set/Reset and Bit Mask; every routine leaves the registers as it
// wrote them, except that FillRect and FrameRect set the Map Mask back to 0Fh.
#pragma once

#include <cstdint>

#include "pc/ega.h"

// The current BIOS video mode (INT 10h AH=0Fh).
uint8_t GetVideoMode();

// Sets a BIOS video mode (INT 10h AH=00h).
void SetVideoMode(uint8_t mode);

// Reads the display combination code into VgaPresent (8 on a colour VGA, else 0), sets
// mode 10h with cleared memory, puts the mouse at (32, 32) and reads it back into
// MouseStartX/MouseStartY ((0, 0) without a driver), and loads the grey ramps of
// colours 1-7 and 8-14 (intensities 12, 18, 22, 33, 40, 52, 63).
void InitDisplay();

// Displays page 0 or 1 (INT 10h AH=05h).
void ShowPage(uint8_t page);

// Writes one DAC entry: red, green, blue of 0-63. Does not wait for the retrace.
void SetDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);

// Returns as soon as a vertical retrace is in progress: at once when one already is.
void WaitRetrace();

// Fills rows y .. y+height-1 of a page with value, in whole bytes: the byte count per row
// is (width + width%8) / 8 from byte column x/8, so a width ending in 4-7 gains a byte
// and one ending in 1-3 loses its partial byte. Writes go to the planes the caller's Map
// Mask enables. Leaves Enable Set/Reset 00h, Bit Mask FFh and Map Mask 0Fh.
void FillRect(uint16_t x, uint16_t y, uint16_t width, uint16_t height, uint8_t value, uint8_t page);

// Draws a one-pixel frame in colour 15 on page 0 over the bytes FillRect would fill. The
// side bytes are written whole, so the seven pixels inside each side line become colour
// 0. Heights below 2 draw nothing. Leaves Enable Set/Reset 00h, Bit Mask FFh, Map Mask 0Fh.
void FrameRect(uint16_t x, uint16_t y, uint16_t width, uint16_t height);

// Sets rows firstRow .. firstRow+rowCount-1 of a page to colour 0 with word stores.
// Leaves Set/Reset 00h, Bit Mask FFh and Map Mask 0Fh; Enable Set/Reset as found.
void ClearRows(uint8_t page, uint16_t firstRow, uint16_t rowCount);

// Paints a plotter's points into a page, each as pc::Ega::WritePoints describes: per point
// Set/Reset = colour and Bit Mask = mask, a read-modify-write of its byte (and of the byte
// rowStep further when rowStep is 80), and for a spilling point Bit Mask 80h and the same
// on the next byte. Expects the write mode and Enable Set/Reset the caller wants the
// colours written with; leaves Set/Reset and Bit Mask as the last point wrote them.
void PaintPoints(uint8_t page, uint16_t rowStep, const pc::PointWrite* points, uint32_t count);
