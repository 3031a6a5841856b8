// The setup dialog's banner, LogoBitmap: a 216 x 24 one-bit picture, 24 rows of 27 bytes,
// bit 7 of each byte the leftmost pixel and a set bit white. Rows 0 and 23 are white lines,
// rows 2-10 a white band with the program's title knocked out in black, rows 13-21 a line
// of smaller white lettering.
#pragma once

#include <array>
#include <cstdint>

inline constexpr uint16_t LogoWidth = 216;
inline constexpr uint16_t LogoRows = 24;
inline constexpr uint16_t LogoBytesPerRow = LogoWidth / 8;              // 27
inline constexpr uint16_t LogoBitmapSize = LogoRows * LogoBytesPerRow;  // 648

extern const std::array<uint8_t, LogoBitmapSize> LogoBitmap;
