/*
 * Points interrupt 05h at a handler that only raises a flag, and restores the earlier vector on
 * removal.
 */
#include "devices/printscreen.h"

#include "runtime/dos_calls.h"

namespace {

constexpr uint8_t PrintScreenVector = 0x05;

}  // namespace

void InstallPrintScreen()
{
    // Read before the vector is replaced, since removal needs the earlier handler.
    OldPrintScreenVector = DosGetVector(PrintScreenVector);
    DosSetVector(PrintScreenVector, FarProc{&PrintScreenInterrupt, nullptr});
}

void RemovePrintScreen()
{
    if (OldPrintScreenVector) DosSetVector(PrintScreenVector, OldPrintScreenVector);
}

void PrintScreenInterrupt(void*, Registers&) { PrintScreenPressed = 1; }
