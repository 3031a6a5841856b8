// The PrintScreen hook: interrupt 05h only raises a flag, which the show loop turns into
// the setup dialog; the screen is never printed while the program runs.
#pragma once

#include <cstdint>

#include "pc/pc.h"

// 1 once PrintScreen was pressed; set only by PrintScreenInterrupt, cleared only by the
// show loop. Presses while it is set are absorbed into it.
inline uint8_t PrintScreenPressed = 0;
inline FarProc OldPrintScreenVector{};  // interrupt 05h as InstallPrintScreen found it

// Saves interrupt 05h in OldPrintScreenVector and points it at PrintScreenInterrupt.
void InstallPrintScreen();

// Puts the saved interrupt 05h back. When InstallPrintScreen never ran it does nothing.
void RemovePrintScreen();

// The interrupt 05h handler: sets PrintScreenPressed. It neither calls the previous
// handler nor acknowledges the interrupt controller.
void PrintScreenInterrupt(void* context, Registers& r);
