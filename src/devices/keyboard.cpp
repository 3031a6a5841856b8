/*
 * Reads and polls keystrokes through INT 16h, and waits for one by idling no longer than the ticks
 * left.
 */
#include "devices/keyboard.h"

#include "devices/timer.h"
#include "pc/pc.h"

uint8_t ReadKeyChar()
{
    Registers r{};
    r.ax = 0x0000;
    Interrupt(0x16, r);
    return r.al();
}

bool KeyAvailable()
{
    Registers r{};
    r.ax = 0x0100;
    r.SetZero(true);  // the BIOS clears it when a keystroke is waiting
    Interrupt(0x16, r);
    return !r.ZeroFlag();
}

bool WaitKeyOrTicks(uint16_t deadlineTicks)
{
    while (!KeyAvailable()) {
        const uint16_t now = MsTicks;
        // Tested before the subtraction, so the idle time is at least 1.
        if (now >= deadlineTicks) return false;
        Idle(deadlineTicks - now, true);
    }
    return true;
}
