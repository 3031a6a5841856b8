/*
 * Decides for each button change whether to pass it on at once. A release that comes too early
 * waits in releaseAt_ until the caller collects it through Due, at the time NextDueMicros gives.
 */
#include "hosts/common/button_hold.h"

#include <algorithm>

namespace host {

bool ButtonHold::Press(uint8_t button, uint64_t nowMicros)
{
    if (button < 1 || button > 3) return true;
    // The held release and this press cancel out. pressedAt_ keeps the first press, so the next
    // release is measured from there.
    if (releaseAt_[button]) {
        releaseAt_[button].reset();
        return false;
    }
    down_[button] = true;
    pressedAt_[button] = nowMicros;
    return true;
}

bool ButtonHold::Release(uint8_t button, uint64_t nowMicros)
{
    if (button < 1 || button > 3 || !down_[button]) return true;
    if (nowMicros >= pressedAt_[button] + MinimumMicros) {
        down_[button] = false;
        return true;
    }
    releaseAt_[button] = pressedAt_[button] + MinimumMicros;
    return false;
}

std::vector<uint8_t> ButtonHold::Due(uint64_t nowMicros)
{
    std::vector<uint8_t> due;
    for (uint8_t button = 1; button <= 3; ++button) {
        if (!releaseAt_[button] || *releaseAt_[button] > nowMicros) continue;
        releaseAt_[button].reset();
        // Until its held release is collected here, the button counts as down.
        down_[button] = false;
        due.push_back(button);
    }
    return due;
}

std::optional<uint64_t> ButtonHold::NextDueMicros() const
{
    std::optional<uint64_t> next;
    for (const std::optional<uint64_t>& at : releaseAt_) {
        if (at) next = next ? std::min(*next, *at) : *at;
    }
    return next;
}

}  // namespace host
