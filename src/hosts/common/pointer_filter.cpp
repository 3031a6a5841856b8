/*
 * Pointer positions are judged against a stored baseline that exists only once a settling time has
 * passed; Restart discards it, and TakeBaselineIfDue or the first later call of Moved sets it.
 */
#include "hosts/common/pointer_filter.h"

#include <algorithm>
#include <cstdlib>

namespace host {

void PointerFilter::Restart(uint64_t nowMicros)
{
    settledAtMicros_ = nowMicros + SettleMicros;
    hasBaseline_ = false;
}

std::optional<uint64_t> PointerFilter::BaselineDueMicros() const
{
    if (hasBaseline_) return std::nullopt;
    return settledAtMicros_;
}

void PointerFilter::TakeBaselineIfDue(uint64_t nowMicros, int x, int y)
{
    if (hasBaseline_ || nowMicros < settledAtMicros_) return;
    hasBaseline_ = true;
    baseX_ = x;
    baseY_ = y;
}

bool PointerFilter::Moved(uint64_t nowMicros, int x, int y, int& dx, int& dy)
{
    if (nowMicros < settledAtMicros_) return false;
    if (!hasBaseline_) {
        hasBaseline_ = true;
        baseX_ = x;
        baseY_ = y;
        return false;
    }
    const int moveX = x - baseX_;
    const int moveY = y - baseY_;
    // The larger axis decides, so 10 on both is no move; the baseline stays put, letting slow
    // drift add up until it passes Threshold.
    if (std::max(std::abs(moveX), std::abs(moveY)) <= Threshold) return false;
    dx = moveX;
    dy = moveY;
    baseX_ = x;
    baseY_ = y;
    return true;
}

}  // namespace host
