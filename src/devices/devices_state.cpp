/*
 * Clears the saved vectors without unhooking anything, so hooks come off first.
 */
#include "devices/devices_state.h"

void ResetDevicesState()
{
    MsTicks.Clear();
    ChainCounter = 0;
    OldTimerVector = FarProc{};
    PrintScreenPressed = 0;
    OldPrintScreenVector = FarProc{};
    PreviousExitProc = FarProc{};
}
