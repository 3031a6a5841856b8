// Decides which pointer motion is a real movement of the mouse. Window systems send motion
// when a window opens, goes full screen, gains focus or warps the pointer, and the first
// real move can report a stale jump. So for a while after each such moment no motion
// counts; then the pointer's position becomes the baseline, and the pointer has moved only
// once it is more than Threshold pixels from the baseline along either axis.
#pragma once

#include <cstdint>
#include <optional>

namespace host {

class PointerFilter {
public:
    static constexpr uint64_t SettleMicros = 500'000;
    static constexpr int Threshold = 10;

    // The window opened, went full screen or gained focus at nowMicros: motion is ignored
    // for the next SettleMicros, and the baseline is taken again after them.
    void Restart(uint64_t nowMicros);

    // When the baseline is due, or nothing when it is already taken.
    std::optional<uint64_t> BaselineDueMicros() const;

    // The pointer is known to be at (x, y) at nowMicros: the baseline, if it is due.
    void TakeBaselineIfDue(uint64_t nowMicros, int x, int y);

    // The pointer moved to (x, y) at nowMicros. Takes the baseline when it is due; returns
    // true with the motion since the baseline when the pointer has moved, and the current
    // position becomes the next baseline.
    bool Moved(uint64_t nowMicros, int x, int y, int& dx, int& dy);

private:
    uint64_t settledAtMicros_ = SettleMicros;
    bool hasBaseline_ = false;
    int baseX_ = 0;
    int baseY_ = 0;
};

}  // namespace host
