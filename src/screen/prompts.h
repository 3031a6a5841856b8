// The setup dialog's prompts, drawn on page 0 in the bitmap font: a yes/no question and
// a number entry with a range check, a blinking cursor and an error beep; and two small
// formatters for the settings header and the information line.
//
// Colours: the question in the caller's colour, "(Y/N) " and the range in 7, the current
// value in 9, the typed answer, the digits and the cursor in 15. Only character codes
// are read, so keys without one (function and cursor keys) are ignored.
#pragma once

#include <cstdint>

#include "runtime/short_string.h"

// Draws question and a space at (x, y), then "(Y/N) " and the current answer ("[YES] "
// for any non-zero answer, "[NO] " for 0), and waits for Y, N (either case), Enter or
// Esc, ignoring every other key. Y and N draw "YES" or "NO" in colour 15 38 pixels after
// the start of the shown answer and set answer to 1 or 0; Enter keeps it. Returns false
// for Esc (answer unchanged), true otherwise.
bool AskYesNo(uint16_t x, uint16_t y, uint8_t colour, const ShortString& question, uint8_t& answer);

// Draws question at (x, y), then " (min..max) " and "[value] ", and reads up to
// maxDigits digits into the entry field after them, with Backspace, a cursor that blinks
// every 167 ms of MsTicks (redrawn after a retrace wait) and Enter to confirm. An entry
// outside min..max (or too large to convert) sounds a 1000 Hz beep of 5 ms and stays for
// correction. Enter on an empty field keeps value. Returns false for Esc (value
// unchanged, the digits left on screen), true for Enter; either way the cursor is erased.
bool AskNumber(uint16_t x, uint16_t y, uint8_t colour, const ShortString& question, int32_t min, int32_t max,
               uint8_t maxDigits, int32_t& value);

// The decimal text of value with "0" put in front until it is width characters long; a
// longer text is returned whole. Meant for non-negative values (a minus sign would end
// up behind the zeros).
ShortString ZeroPad(int32_t value, uint8_t width);

// "ON" for a non-zero flag, "OFF" for 0.
ShortString OnOffText(uint8_t flag);
