// A virtual clock and the input events queued on it. Time stands still except when the PC
// sleeps, which moves it straight to the wake time or to the first queued event, whichever
// comes first; an event is due once the clock has reached its time. A host on the real
// clock keeps its queue here too, and the time follows its clock.
#pragma once

#include <cstdint>
#include <deque>
#include <limits>

#include "host/input_event.h"

namespace host {

class VirtualTimeline {
public:
    static constexpr uint64_t Never = std::numeric_limits<uint64_t>::max();

    // From now on the time follows clock (microseconds on a monotonic clock), counted from
    // 0 at this call: a host on the real clock. Without it the time is virtual.
    void FollowClock(uint64_t (*clock)());
    bool FollowsClock() const { return clock_ != nullptr; }
    // Where the followed clock stood at time 0.
    uint64_t ClockOrigin() const { return clockOrigin_; }

    // The time now (read off the followed clock, when there is one).
    uint64_t NowMicros()
    {
        Follow();
        return nowMicros_;
    }
    void Advance(uint64_t micros) { nowMicros_ += micros; }

    // The time of day at time 0, in hundredths of a second since midnight, and now.
    void SetStartTime(uint32_t centis) { startCentis_ = centis; }
    uint32_t TimeOfDayCentis();

    // Queues an event that becomes due at atMicros, after every event queued for that time
    // or earlier.
    void Queue(uint64_t atMicros, const InputEvent& event);
    // Takes the first queued event when it is due.
    bool Poll(InputEvent& event);
    bool QueueEmpty() const { return queue_.empty(); }
    // When the first queued event becomes due, or Never when none is queued.
    uint64_t NextEventMicros() const { return queue_.empty() ? Never : queue_.front().atMicros; }

    // A sleep on the virtual clock: time moves to untilMicros or to the first queued event,
    // whichever comes first, and never back. Returns false, and leaves the time, when
    // nothing can end the sleep: no wake time and no event, or a wait for a key
    // (awaitingKey) with no event queued.
    bool Sleep(uint64_t untilMicros, bool awaitingKey);

private:
    void Follow()
    {
        if (clock_) nowMicros_ = clock_() - clockOrigin_;
    }

    struct Timed {
        uint64_t atMicros;
        InputEvent event;
    };
    uint64_t nowMicros_ = 0;
    uint64_t (*clock_)() = nullptr;
    uint64_t clockOrigin_ = 0;
    uint32_t startCentis_ = 12 * 360000;
    std::deque<Timed> queue_;
};

}  // namespace host
