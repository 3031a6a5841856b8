// A virtual clock and the input events queued on it. Time stands still except when the PC
// sleeps, which moves it straight to the wake time or to the first queued event, whichever
// comes first; an event is due once the clock has reached its time. A host on the real
// clock keeps its queue here too and sets the time from its own clock.
#pragma once

#include <cstdint>
#include <deque>
#include <limits>

#include "host/input_event.h"

namespace host {

class VirtualTimeline {
public:
    static constexpr uint64_t Never = std::numeric_limits<uint64_t>::max();

    uint64_t NowMicros() const { return nowMicros_; }
    // Sets the time (a host on the real clock, from its clock).
    void SetNow(uint64_t micros) { nowMicros_ = micros; }
    void Advance(uint64_t micros) { nowMicros_ += micros; }

    // The time of day at time 0, in hundredths of a second since midnight, and now.
    void SetStartTime(uint32_t centis) { startCentis_ = centis; }
    uint32_t TimeOfDayCentis() const;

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
    struct Timed {
        uint64_t atMicros;
        InputEvent event;
    };
    uint64_t nowMicros_ = 0;
    uint32_t startCentis_ = 12 * 360000;
    std::deque<Timed> queue_;
};

}  // namespace host
