/*
 * Maps host time to sound time by subtracting the lateness that WaitEnded accumulates.
 */
#include "hosts/common/sound_clock.h"

#include <algorithm>

namespace host {

uint64_t SoundClock::Now(uint64_t realMicros)
{
    lastReal_ = std::max(lastReal_, realMicros);
    return lastReal_ - leftOut_;
}

void SoundClock::WaitEnded(uint64_t deadlineMicros, uint64_t beganMicros, uint64_t endedMicros)
{
    if (beganMicros > deadlineMicros) return;
    const uint64_t from = std::max(deadlineMicros, lastReal_);
    if (endedMicros <= from) return;
    leftOut_ += endedMicros - from;
    // Without this, a later Now with an older time could go back or wrap.
    lastReal_ = endedMicros;
}

}  // namespace host
