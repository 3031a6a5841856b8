// The machine's time: channel 0 of the timer raising interrupt 08h at its programmed
// rate, the interrupt flag, the vertical retrace's timing (Input Status 1) and the idle
// step that every wait loop goes through.
#pragma once

#include <cstdint>

namespace pc {

class IoBus;
class Machine;
class Monitor;
class Pit;

class Clock {
public:
    // Claims 3DAh and follows channel 0's divisor; time starts now on the host's clock.
    // The board takes the timer's interrupt 08h and the host's input, and ends the
    // process when a stop is pending. retraceAlways: no monitor to wait for, Input
    // Status 1 always reports a retrace.
    Clock(Machine& board, IoBus& bus, Pit& pit, Monitor& monitor, bool retraceAlways);

    // CLI / STI: while interrupts are disabled no timer interrupt is delivered.
    void DisableInterrupts() { interruptsEnabled_ = false; }
    void EnableInterrupts() { interruptsEnabled_ = true; }
    bool InterruptsEnabled() const { return interruptsEnabled_; }

    // Delivers every timer interrupt that is due by now, on the calling thread; none from
    // inside a timer interrupt.
    void PollTimer();

    // One pass of a wait loop. Delivers due ticks, takes the host's input, presents a
    // changed picture and then sleeps until the next tick (ticksAhead 0), or until
    // ticksAhead channel-0 ticks from now, or the next input event, whichever comes first.
    // After a read of Input Status 1 that found no retrace it sleeps until the retrace.
    // awaitingKey: the caller waits for a key, so only input can end its wait.
    void Idle(uint32_t ticksAhead, bool awaitingKey);
    // The same, waking at an absolute time on the host's clock (0: no time). A stop
    // requested from outside terminates here.
    void IdleUntil(uint64_t wakeMicros, bool awaitingKey);

    // Delivers to the board every input event the host has.
    void PumpInput();
    // An input event arrived: the idle step in progress sleeps no more.
    void NoteInput() { inputArrived_ = true; }

    // Timer interrupts delivered since power-on.
    uint64_t TickCount() const { return tickCount_; }
    // Microseconds from power-on on the host's clock.
    uint64_t ElapsedMicros();

    // Port 3DAh: bit 3 vertical retrace, bit 0 display disabled. Delivers due ticks first.
    // On the real clock a retrace lasts 1 ms and the next one comes a 70 Hz period after
    // the start of the last; when nobody has looked for a whole period and its retrace,
    // the next one begins at the read that looks for it. A wait loop that polls it keeps
    // the 70 Hz, and a frame that has already lasted longer than a period finds its
    // retrace at once, so that its timed wait is its only sleep.
    uint8_t InputStatus1();

private:
    void ScheduleChannel0();
    uint64_t NextTickMicros() const;
    uint64_t NextRetraceMicros();
    bool InRetrace();

    Machine& board_;
    const Pit& pit_;
    Monitor& monitor_;
    bool retraceAlways_;

    // Time is kept in units of 1/1193 us, so that divisor 1193 ticks every 1000 us.
    uint64_t startMicros_ = 0;
    uint64_t nextTickUnits_ = 0;
    uint64_t periodUnits_ = 0;
    uint64_t tickCount_ = 0;
    bool interruptsEnabled_ = true;
    bool inTimerInterrupt_ = false;
    uint64_t retraceStartMicros_ = 0;  // the last retrace's start, from power-on
    bool retracePolled_ = false;       // the last read of Input Status 1 found no retrace
    bool inputArrived_ = false;        // an input event came during this idle step
};

}  // namespace pc
