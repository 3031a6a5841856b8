#include "pc/clock.h"

#include <limits>

#include "pc/io_bus.h"
#include "pc/machine.h"
#include "pc/monitor.h"
#include "pc/pit.h"

namespace pc {

namespace {

constexpr uint64_t UnitsPerMicro = 1193;         // clock units: 1/1193 us
constexpr uint64_t UnitsPerDivisorCount = 1000;  // one PIT count lasts 1000 units
constexpr uint64_t Never = std::numeric_limits<uint64_t>::max();
constexpr uint64_t RetracePeriodMicros = 14286;  // 70 Hz
constexpr uint64_t RetraceMicros = 1000;         // vertical blank within each period

}  // namespace

Clock::Clock(Machine& board, IoBus& bus, Pit& pit, Monitor& monitor, bool retraceAlways)
    : board_(board), pit_(pit), monitor_(monitor), retraceAlways_(retraceAlways)
{
    bus.Claim<&Clock::InputStatus1, nullptr>(Port::InputStatus1, *this);
    pit.WhenLoaded(0, [this] { ScheduleChannel0(); });
    startMicros_ = board_.Host().NowMicros();
    ScheduleChannel0();
}

uint64_t Clock::ElapsedMicros() { return board_.Host().NowMicros() - startMicros_; }

// ---- channel 0 and the timer interrupt ----

void Clock::ScheduleChannel0()
{
    periodUnits_ = pit_.Divisor(0) * UnitsPerDivisorCount;
    nextTickUnits_ = ElapsedMicros() * UnitsPerMicro + periodUnits_;
}

uint64_t Clock::NextTickMicros() const { return startMicros_ + (nextTickUnits_ + UnitsPerMicro - 1) / UnitsPerMicro; }

void Clock::PollTimer()
{
    if (!interruptsEnabled_ || inTimerInterrupt_) return;
    const uint64_t nowUnits = ElapsedMicros() * UnitsPerMicro;
    while (nextTickUnits_ <= nowUnits && interruptsEnabled_) {
        nextTickUnits_ += periodUnits_;
        ++tickCount_;
        // The handler runs with interrupts disabled, as the interrupt gate leaves them.
        inTimerInterrupt_ = true;
        Registers r{};
        board_.Interrupt(0x08, r);
        inTimerInterrupt_ = false;
    }
}

// ---- idle step ----

void Clock::Idle(uint32_t ticksAhead, bool awaitingKey)
{
    uint64_t wake = Never;
    if (retracePolled_) {
        wake = NextRetraceMicros();
    } else if (ticksAhead > 0) {
        wake = startMicros_ + (nextTickUnits_ + (ticksAhead - 1) * periodUnits_ + UnitsPerMicro - 1) / UnitsPerMicro;
    } else if (!awaitingKey) {
        wake = NextTickMicros();
    }
    IdleUntil(wake, awaitingKey);
}

void Clock::IdleUntil(uint64_t wakeMicros, bool awaitingKey)
{
    if (board_.StopPending()) board_.Terminate(board_.StopCode());
    PollTimer();
    PumpInput();
    monitor_.PresentIfChanged();
    if (!inputArrived_) {
        board_.Host().Sleep(wakeMicros, awaitingKey);
        if (board_.StopPending()) board_.Terminate(board_.StopCode());
        PollTimer();
        PumpInput();
        monitor_.PresentIfChanged();
    }
    inputArrived_ = false;
    retracePolled_ = false;
}

void Clock::PumpInput()
{
    host::InputEvent event;
    while (board_.Host().PollEvent(event)) board_.Deliver(event);
}

// ---- retrace ----

uint8_t Clock::InputStatus1()
{
    PollTimer();
    const bool retrace = InRetrace();
    retracePolled_ = !retrace;
    return retrace ? 0x09 : 0x00;
}

bool Clock::InRetrace()
{
    if (retraceAlways_) return true;
    const uint64_t elapsed = ElapsedMicros();
    const uint64_t since = elapsed - retraceStartMicros_;
    if (since < RetraceMicros) return true;
    if (since < RetracePeriodMicros) return false;
    // The next retrace is due: it keeps the period while it is looked for in time, and
    // after a longer pause it begins when it is looked for, so that a wait that has
    // outlasted a period finds its retrace at once instead of sleeping again for it.
    retraceStartMicros_ =
        since < RetracePeriodMicros + RetraceMicros ? retraceStartMicros_ + RetracePeriodMicros : elapsed;
    return true;
}

uint64_t Clock::NextRetraceMicros() { return startMicros_ + retraceStartMicros_ + RetracePeriodMicros; }

}  // namespace pc
