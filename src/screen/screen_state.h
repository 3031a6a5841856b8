// The display layer's program-wide state.
#pragma once

#include <cstdint>

inline uint8_t DrawPage = 1;      // the hidden page being drawn, 0 or 1
inline uint8_t VgaPresent = 0;    // display combination code AND 8: non-zero on a colour VGA
inline uint16_t MouseStartX = 0;  // mouse position read by InitDisplay
inline uint16_t MouseStartY = 0;

// Every variable above back to its start-up value.
void ResetScreenState();
