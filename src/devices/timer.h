// The millisecond timer: channel 0 of the interval timer runs at about 1000 Hz and its
// interrupt 08h handler counts MsTicks, passing every 50th tick on to the handler that
// was there before.
#pragma once

#include <cassert>
#include <cstdint>

#include "pc/pc.h"

// A 16-bit millisecond counter shared by the timer handler and the main line. The
// handler only increments it; the main line only stores 0 and reads it. Ticks are
// delivered on the main thread, so every read and every reset by the main line first
// takes the ticks that are due by now: an interval measured with it is real time even
// after a busy stretch.
class TickCounter {
public:
    TickCounter() = default;
    TickCounter(const TickCounter&) = delete;  // read it into a uint16_t instead

    // Main line: the milliseconds counted since the last reset, wrapping at 65536.
    operator uint16_t() const
    {
        PollTimer();
        return value_;
    }

    // Main line: the reset. 0 is the only value the main line stores.
    TickCounter& operator=(uint16_t value)
    {
        assert(value == 0);
        PollTimer();
        value_ = value;
        return *this;
    }

    // Timer handler: one more millisecond (16-bit, wrapping).
    void Tick() { value_ = static_cast<uint16_t>(value_ + 1); }

    // The count without taking due ticks: for the state reset, which runs with no
    // handler installed.
    void Clear() { value_ = 0; }

private:
    uint16_t value_ = 0;
};

inline TickCounter MsTicks;
inline uint8_t ChainCounter = 0;  // ticks since the previous handler last ran
inline FarProc OldTimerVector{};  // interrupt 08h as InstallTimer found it

// Saves interrupt 08h in OldTimerVector, points it at TimerInterrupt, programs channel 0
// with divisor 1193 (interrupts disabled meanwhile) and resets MsTicks.
void InstallTimer();

// Programs channel 0 back to divisor 65536 (interrupts disabled meanwhile) and puts the
// saved interrupt 08h back. When InstallTimer never ran the vector is left alone.
void RemoveTimer();

// The interrupt 08h handler: counts a millisecond; on every 50th tick calls the previous
// handler, which acknowledges the interrupt controller, and on every other tick sends
// the end of interrupt itself.
void TimerInterrupt(void* context, Registers& r);
