#include "devices/timer.h"

#include "runtime/dos_calls.h"

namespace {

constexpr uint8_t TimerVector = 0x08;
constexpr uint8_t Channel0Square = 0x36;  // channel 0, low then high byte, mode 3, binary
constexpr uint16_t MsDivisor = 1193;      // 1193182 Hz / 1193 = about 1000 Hz
constexpr uint8_t EndOfInterrupt = 0x20;
constexpr uint8_t ChainEvery = 50;

void ProgramChannel0(uint16_t divisor)
{
    DisableInterrupts();
    OutB(Port::PitControl, Channel0Square);
    IoDelay();
    OutB(Port::PitChannel0, static_cast<uint8_t>(divisor));
    IoDelay();
    OutB(Port::PitChannel0, static_cast<uint8_t>(divisor >> 8));
    IoDelay();
    EnableInterrupts();
}

}  // namespace

void InstallTimer()
{
    OldTimerVector = DosGetVector(TimerVector);
    DosSetVector(TimerVector, FarProc{&TimerInterrupt, nullptr});

    ProgramChannel0(MsDivisor);
    MsTicks = 0;
}

void RemoveTimer()
{
    ProgramChannel0(0);  // 0 counts as 65536: the standard 18.2 Hz
    if (OldTimerVector) DosSetVector(TimerVector, OldTimerVector);
}

void TimerInterrupt(void*, Registers& r)
{
    MsTicks.Tick();
    if (++ChainCounter == ChainEvery) {
        ChainCounter = 0;
        if (OldTimerVector) {
            // Called as an interrupt; the interrupted registers stay as they were.
            Registers chained = r;
            CallFar(OldTimerVector, chained);
            return;
        }
    }
    OutB(Port::PicCommand, EndOfInterrupt);
}
