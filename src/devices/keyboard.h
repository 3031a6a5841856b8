// The keyboard, through the BIOS (INT 16h). Only character codes are used; keys without
// one (function and cursor keys) read as 0.
#pragma once

#include <cstdint>

// Waits for a keystroke, removes it from the BIOS buffer and returns its character code.
uint8_t ReadKeyChar();

// Whether a keystroke is waiting; it stays in the buffer.
bool KeyAvailable();

// Waits until a keystroke is waiting or MsTicks has reached deadlineTicks, whichever
// comes first. Returns true for a keystroke (it stays in the buffer), false when the
// deadline came with none. A wait for the user, so on a clock that only scripted input
// can move, running out of input ends it as a dead end.
bool WaitKeyOrTicks(uint16_t deadlineTicks);
