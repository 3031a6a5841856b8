/*
 * Keeps a queue of events sorted by time and a clock that, among the functions here, only Sleep
 * moves. PollEvent hands out an event once the clock has reached its time.
 */
#include "host/null_host.h"

#include <algorithm>

namespace host {

uint32_t NullHost::TimeOfDayCentis()
{
    constexpr uint64_t Day = 24ull * 60 * 60 * 100;
    return static_cast<uint32_t>((startCentis_ + nowMicros_ / 10000) % Day);
}

void NullHost::Present(const Frame& shown, PresentReason reason)
{
    if (reason == PresentReason::PageSelect) {
        ++pageSelects_;
    } else {
        ++updates_;
    }
    // Runs after the counting, so an override sees a count that includes this frame.
    OnPresent(shown, reason);
}

void NullHost::Queue(uint64_t atMicros, const InputEvent& event)
{
    // Inserting after equal times keeps events due together in the order they were queued.
    const auto at = std::upper_bound(queue_.begin(), queue_.end(), atMicros,
                                     [](uint64_t t, const Timed& e) { return t < e.atMicros; });
    queue_.insert(at, Timed{atMicros, event});
}

bool NullHost::PollEvent(InputEvent& event)
{
    if (queue_.empty() || queue_.front().atMicros > nowMicros_) return false;
    event = queue_.front().event;
    queue_.pop_front();
    return true;
}

void NullHost::Sleep(uint64_t untilMicros, bool awaitingKey)
{
    ++sleepCalls_;
    uint64_t wake = untilMicros;
    if (!queue_.empty()) wake = std::min(wake, std::max(queue_.front().atMicros, nowMicros_));
    // Waiting for a key with an empty queue ends here even when untilMicros is finite, and the
    // clock stays put.
    if (wake == Never || (awaitingKey && queue_.empty())) {
        OnDeadEnd();
        return;
    }
    nowMicros_ = std::max(nowMicros_, wake);
}

void NullHost::OnDeadEnd()
{
    if (deadEnd_) deadEnd_();
}

}  // namespace host
