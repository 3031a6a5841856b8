#include "hosts/common/sound_clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "hosts/common/tone_synth.h"

namespace host {
namespace {

struct WaitCase {
    const char* what;
    uint64_t placedDuringWait;  // a sound placed while the wait ran, 0: none
    uint64_t deadline, began, ended;
    uint64_t soundAtEnd;  // the sound's time when the wait ended
};

TEST(SoundClock, LeavesOutOnlyTheTimeAWaitRanPastItsDeadline)
{
    const WaitCase cases[] = {
        {"on time", 0, 5'100, 100, 5'100, 5'100},
        {"woken early by input", 0, 5'100, 100, 3'000, 3'000},
        {"woken late", 0, 5'100, 100, 7'500, 5'100},
        {"began past its deadline: the program's own time", 0, 5'100, 6'000, 7'500, 7'500},
        {"sound placed in the late stretch stays where it was", 6'000, 5'100, 100, 7'500, 6'000},
    };
    for (const WaitCase& c : cases) {
        SoundClock clock;
        EXPECT_EQ(clock.Now(100), 100u) << c.what;
        if (c.placedDuringWait != 0) {
            EXPECT_EQ(clock.Now(c.placedDuringWait), c.placedDuringWait) << c.what;
        }
        clock.WaitEnded(c.deadline, c.began, c.ended);
        EXPECT_EQ(clock.Now(c.ended), c.soundAtEnd) << c.what;
        EXPECT_EQ(clock.Now(c.ended + 50), c.soundAtEnd + 50) << c.what;
    }
}

TEST(SoundClock, LateWaitsAddUpAndTheClockNeverGoesBack)
{
    SoundClock clock;
    clock.WaitEnded(1'000, 0, 3'000);      // 2 ms late
    clock.WaitEnded(5'000, 3'000, 6'000);  // 1 ms late
    EXPECT_EQ(clock.Now(6'000), 3'000u);
    EXPECT_EQ(clock.Now(5'000), 3'000u);  // an earlier host time gives no earlier sound
    EXPECT_EQ(clock.Now(9'000), 6'000u);
}

// The host's order of calls for a click: the tone starts, the PC waits 5 ms, the machine
// wakes the process 2.4 ms late, the tone ends. The samples hold 5 ms of tone.
TEST(SoundClock, AClickWokenLateStillLastsItsFiveMilliseconds)
{
    SoundClock clock;
    ToneSynth synth(48'000, 1'000);
    std::vector<int16_t> out;
    const uint64_t start = 1'000'000;
    synth.Change(clock.Now(start), 1'000);
    clock.WaitEnded(start + 5'000, start + 20, start + 7'400);
    synth.Render(clock.Now(start + 7'400), out);
    synth.Change(clock.Now(start + 7'410), 0);
    synth.Render(clock.Now(start + 20'000), out);
    EXPECT_EQ(out.size(), 48u * 5);
}

}  // namespace
}  // namespace host
