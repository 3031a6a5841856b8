/*
 * Counts presented frames by reason, and calls the dead end when the virtual clock reports a sleep
 * nothing can end.
 */
#include "support/null_host.h"

namespace host {

void NullHost::Present(const Frame&, PresentReason reason)
{
    if (reason == PresentReason::PageSelect) {
        ++pageSelects_;
    } else {
        ++updates_;
    }
}

void NullHost::Sleep(uint64_t untilMicros, bool awaitingKey)
{
    ++sleepCalls_;
    if (!timeline_.Sleep(untilMicros, awaitingKey) && deadEnd_) deadEnd_();
}

}  // namespace host
