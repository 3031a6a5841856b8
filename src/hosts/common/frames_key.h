// A run of a set length (--frames N, frames=N): once N frames have been shown the host
// types one space, which ends the show as the user's key would, through its normal
// shutdown.
#pragma once

#include <cstdint>
#include <optional>

#include "host/input_event.h"

namespace host {

class FramesKey {
public:
    static constexpr InputEvent Key = KeyEvent(0x20, 0x39);  // a space

    explicit FramesKey(std::optional<uint32_t> afterFrames = std::nullopt) : after_(afterFrames) {}

    // The shownFrames-th frame has been shown: whether the key is due now.
    bool DueAt(int shownFrames) const { return after_ && static_cast<uint32_t>(shownFrames) == *after_; }

private:
    std::optional<uint32_t> after_;
};

}  // namespace host
