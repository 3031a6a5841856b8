#include "hosts/common/input_pump.h"

#include <gtest/gtest.h>

namespace host {
namespace {

// The window system is read at the first question, after every wait, and otherwise once
// per PumpMicros; never while events wait to be taken; events come out oldest first.
TEST(InputPump, ReadsAfterAWaitOrOncePerPumpTimeAndOnlyWithNothingQueued)
{
    InputPump input;
    uint64_t now = 10'000;
    int reads = 0;
    InputEvent give{};
    bool giving = false;
    const auto ask = [&](InputEvent& event) {
        return input.Next(
            event, [&] { return now; },
            [&] {
                ++reads;
                if (giving) {
                    input.Pending().push_back(give);
                    give.dx++;
                    input.Pending().push_back(give);
                    give.dx++;
                }
            });
    };
    InputEvent event;
    EXPECT_FALSE(ask(event));
    EXPECT_EQ(reads, 1);
    now += InputPump::PumpMicros - 1;
    EXPECT_FALSE(ask(event));
    EXPECT_EQ(reads, 1) << "read again within the pump time";
    input.WaitEnded();
    EXPECT_FALSE(ask(event));
    EXPECT_EQ(reads, 2) << "a wait ended and the window system was not read";
    now += InputPump::PumpMicros;
    giving = true;
    ASSERT_TRUE(ask(event));
    EXPECT_EQ(event.dx, 0);
    input.WaitEnded();
    ASSERT_TRUE(ask(event));  // one still queued: no read
    EXPECT_EQ(event.dx, 1);
    EXPECT_EQ(reads, 3);
    EXPECT_TRUE(input.Empty());
}

}  // namespace
}  // namespace host
