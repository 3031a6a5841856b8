// Mouse buttons as the PC's driver sees them. The show reads the buttons once a frame, so
// a click shorter than a frame (a quick tap, a synthetic click) could come and go between
// two readings: the press is reported at once, and its release is held back until the
// button has been down for MinimumMicros.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace host {

class ButtonHold {
public:
    static constexpr uint64_t MinimumMicros = 100'000;

    // Button 1..3 went down at nowMicros. True when the driver is to be told; false when
    // the driver still sees it down (its release was held), and that release is dropped.
    bool Press(uint8_t button, uint64_t nowMicros);
    // Button 1..3 went up. True when the driver is to be told now; false when the release
    // is held until it is due.
    bool Release(uint8_t button, uint64_t nowMicros);
    // The held releases that are due by nowMicros, in button order.
    std::vector<uint8_t> Due(uint64_t nowMicros);
    // When the next held release is due.
    std::optional<uint64_t> NextDueMicros() const;

private:
    std::array<bool, 4> down_{};
    std::array<uint64_t, 4> pressedAt_{};
    std::array<std::optional<uint64_t>, 4> releaseAt_{};
};

}  // namespace host
