// The clock that the speaker's samples are placed on: the host's clock, less the time by
// which the host woke up late from the PC's timed waits. A wait of 5 ms between a tone and
// its end is 5 ms of sound, however late a loaded machine wakes the process from it, as
// the timer of a PC would end it on time. Only durations matter to the sound, so the time
// left out accumulates; the clock never goes back.
#pragma once

#include <cstdint>

namespace host {

class SoundClock {
public:
    // The sound's time at the host's realMicros; it never goes back.
    uint64_t Now(uint64_t realMicros);

    // A wait for deadlineMicros ran from beganMicros to endedMicros (host time). When it
    // began before its deadline and ended after it, the time past the deadline is left out,
    // as far as no sound was placed in it already. A wait that began late leaves out
    // nothing: that time was the program's own.
    void WaitEnded(uint64_t deadlineMicros, uint64_t beganMicros, uint64_t endedMicros);

private:
    uint64_t leftOut_ = 0;   // host time left out of the sound so far
    uint64_t lastReal_ = 0;  // the latest host time the sound has been placed at
};

}  // namespace host
