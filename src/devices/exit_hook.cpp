/*
 * Links RestoreOnExit into the exit chain and runs its cleanup.
 */
#include "devices/exit_hook.h"

#include "devices/printscreen.h"
#include "devices/timer.h"

void InstallHooks()
{
    // Read before the head is replaced, or RestoreOnExit would chain to itself.
    PreviousExitProc = GetExitProc();
    SetExitProc(FarProc{&RestoreOnExit, nullptr});
    InstallPrintScreen();
    InstallTimer();
}

void RestoreOnExit(void*, Registers&)
{
    SetExitProc(PreviousExitProc);
    RemovePrintScreen();
    RemoveTimer();
}
