/*
 * Drives the filter with made-up times and positions, so no clock or window is needed. The cases
 * cover the settling time, the threshold measured from the current baseline, and the two ways a
 * baseline gets set.
 */
#include "hosts/common/pointer_filter.h"

#include <gtest/gtest.h>

namespace host {
namespace {

constexpr uint64_t Ms = 1000;

TEST(PointerFilter, IgnoresMotionWhileSettlingThenMovesBeyondTheThreshold)
{
    PointerFilter filter;
    filter.Restart(1000 * Ms);
    int dx = 0;
    int dy = 0;
    // The jump a window system sends on opening does not count, however large.
    EXPECT_FALSE(filter.Moved(1000 * Ms, 400, 300, dx, dy));
    // One millisecond before settling ends; the due time is still reported below because neither
    // call took a baseline.
    EXPECT_FALSE(filter.Moved(1499 * Ms, 900, 20, dx, dy));
    ASSERT_TRUE(filter.BaselineDueMicros().has_value());
    EXPECT_EQ(*filter.BaselineDueMicros(), 1500 * Ms);

    filter.TakeBaselineIfDue(1500 * Ms, 900, 20);
    EXPECT_FALSE(filter.BaselineDueMicros().has_value());

    struct Step {
        int x, y;
        bool moved;
        int dx, dy;
    };
    uint64_t now = 1600 * Ms;
    for (const Step s : {
             Step{903, 22, false, 0, 0},    // a nudge of 2-3 pixels
             Step{890, 30, false, 0, 0},    // exactly 10 from the baseline on both axes
             Step{911, 20, true, 11, 0},    // 11 to the right
             Step{905, 25, false, 0, 0},    // within 10 of the new baseline
             Step{911, -10, true, 0, -30},  // 30 up
         }) {
        SCOPED_TRACE(testing::Message() << s.x << "," << s.y);
        // Zeroed because Moved leaves both untouched when it returns false.
        dx = dy = 0;
        EXPECT_EQ(filter.Moved(now, s.x, s.y, dx, dy), s.moved);
        EXPECT_EQ(dx, s.dx);
        EXPECT_EQ(dy, s.dy);
        now += 10 * Ms;
    }
}

TEST(PointerFilter, TheFirstMotionAfterSettlingIsTheBaselineWhenNoneWasTaken)
{
    PointerFilter filter;
    filter.Restart(0);
    int dx = 0;
    int dy = 0;
    EXPECT_FALSE(filter.Moved(600 * Ms, 100, 100, dx, dy));
    // The baseline stays at 100 after this small move of 5, so the next one reports 30, not 25.
    EXPECT_FALSE(filter.Moved(610 * Ms, 105, 100, dx, dy));
    EXPECT_TRUE(filter.Moved(620 * Ms, 130, 100, dx, dy));
    EXPECT_EQ(dx, 30);
}

TEST(PointerFilter, RestartForgetsTheBaseline)
{
    PointerFilter filter;
    filter.Restart(0);
    filter.TakeBaselineIfDue(500 * Ms, 10, 10);
    filter.Restart(2000 * Ms);  // focus gained again
    int dx = 0;
    int dy = 0;
    EXPECT_FALSE(filter.Moved(2100 * Ms, 300, 300, dx, dy));
    filter.TakeBaselineIfDue(2400 * Ms, 300, 300);  // too early: still settling
    ASSERT_TRUE(filter.BaselineDueMicros().has_value());
    // The restart at 2000 ms makes 2500 ms the first moment that is accepted.
    filter.TakeBaselineIfDue(2500 * Ms, 300, 300);
    EXPECT_FALSE(filter.Moved(2600 * Ms, 305, 296, dx, dy));
    EXPECT_TRUE(filter.Moved(2700 * Ms, 289, 300, dx, dy));
    EXPECT_EQ(dx, -11);
    EXPECT_EQ(dy, 0);
}

}  // namespace
}  // namespace host
