// The intro screen: its five lines at their fixed positions, and the rectangle of page 0
// whose lit pixels become the intro's cloud. Every line lies inside that rectangle.
#pragma once

#include <cstdint>

struct IntroLine {
    uint16_t x;  // first column
    uint16_t y;  // top row of the text line
    const char* text;
};

// Drawn in this order in colour 15; each roughly centred about column 311.
inline constexpr IntroLine IntroLines[] = {
    {262, 130, "TESSERIUM 2.1"}, {257, 155, "Brought to you by"},           {250, 168, "the Tesserium team"},
    {267, 182, "BBS: 555-0123"}, {230, 214, "Press PrintScreen for setup"},
};

// TextToCloud's and the erase's arguments: pixel columns 200-399 (whole bytes from 204
// div 8) and rows 130-224.
inline constexpr uint16_t IntroScanLeft = 204;
inline constexpr uint16_t IntroScanTop = 130;
inline constexpr uint16_t IntroScanWidth = 200;
inline constexpr uint16_t IntroScanHeight = 95;
