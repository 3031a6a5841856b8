/*
 * Keeps a time that Sleep advances without blocking, and input events ordered by due time, which
 * Poll hands out once that time reaches them.
 */
#include "hosts/common/virtual_timeline.h"

#include <algorithm>

#include "host/host.h"

namespace host {

void VirtualTimeline::FollowClock(uint64_t (*clock)())
{
    clock_ = clock;
    clockOrigin_ = clock ? clock() : 0;
    nowMicros_ = 0;
}

uint32_t VirtualTimeline::TimeOfDayCentis()
{
    Follow();
    return static_cast<uint32_t>((startCentis_ + nowMicros_ / 10000) % CentisPerDay);
}

void VirtualTimeline::Queue(uint64_t atMicros, const InputEvent& event)
{
    // Events due at the same time stay in the order they were queued.
    const auto at = std::upper_bound(queue_.begin(), queue_.end(), atMicros,
                                     [](uint64_t t, const Timed& e) { return t < e.atMicros; });
    queue_.insert(at, Timed{atMicros, event});
}

bool VirtualTimeline::Poll(InputEvent& event)
{
    Follow();
    if (queue_.empty() || queue_.front().atMicros > nowMicros_) return false;
    event = queue_.front().event;
    queue_.pop_front();
    return true;
}

bool VirtualTimeline::Sleep(uint64_t untilMicros, bool awaitingKey)
{
    uint64_t wake = untilMicros;
    // An overdue event wakes at once: at time 500, one due at 300 gives 500.
    if (!queue_.empty()) wake = std::min(wake, std::max(queue_.front().atMicros, nowMicros_));
    // Nothing queued could end this wait, so the time stays put.
    if (wake == Never || (awaitingKey && queue_.empty())) return false;
    nowMicros_ = std::max(nowMicros_, wake);
    return true;
}

}  // namespace host
