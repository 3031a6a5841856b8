/*
 * Tests the palette fade by its port trace and by the host clock. FadeMachine supplies a PC on
 * which the retrace wait costs no time, so the elapsed time is exactly the sum of the step delays.
 * Keys and print-screen events are queued at set times to show where a fade stops and that it
 * leaves them pending.
 */
#include "screen/fade.h"

#include <gtest/gtest.h>

#include <vector>

#include "devices/printscreen.h"
#include "devices/timer.h"
#include "fixture/test_machine.h"
#include "support/dac_levels.h"

namespace {

using pc::PortAccess;

constexpr uint64_t Ms = 1000;

// A PC whose retrace is always in progress, with the millisecond timer running.
struct FadeMachine {
    // Config is static so that it can run before pc exists.
    FadeMachine() : pc(Config())
    {
        InstallTimer();
        InstallPrintScreen();
        // Started last, so the trace holds nothing from the two installs.
        pc.Machine().StartTrace();
    }
    static pc::MachineConfig Config()
    {
        pc::MachineConfig config;
        config.retraceAlways = true;
        return config;
    }
    TestMachine pc;
};

TEST(FadePaletteEntry, WritesOneLevelAStep)
{
    struct Case {
        uint8_t delay, steps, fadeOut;
        int first, last;
    };
    // A fade-out of 24 steps ends at 64 - 24 = 40. Steps 0 behaves as 1, and 64 and 255 behave as
    // 63.
    for (const Case c : {Case{5, 63, 0, 0, 62}, Case{0, 24, 1, 63, 40}, Case{0, 1, 1, 63, 63}, Case{0, 1, 0, 0, 0},
                         Case{2, 63, 1, 63, 1}, Case{0, 0, 0, 0, 0}, Case{0, 0, 1, 63, 63}, Case{0, 64, 0, 0, 62},
                         Case{0, 255, 1, 63, 1}}) {
        SCOPED_TRACE(testing::Message() << "delay " << int{c.delay} << " steps " << int{c.steps} << " fadeOut "
                                        << int{c.fadeOut});
        FadeMachine m;
        FadePaletteEntry(63, c.delay, c.steps, c.fadeOut);
        EXPECT_EQ(GreyLevels(m.pc.PortTrace(), 63), LevelRange(c.first, c.last));
        const host::Rgb6 entry = m.pc.Machine().DacUnit().Entry(63);
        EXPECT_EQ(entry, (host::Rgb6{static_cast<uint8_t>(c.last), static_cast<uint8_t>(c.last),
                                     static_cast<uint8_t>(c.last)}));
        const uint64_t writes = static_cast<uint64_t>(LevelRange(c.first, c.last).size());
        // With delay 5 and 63 levels the clock must read 315 ms.
        EXPECT_EQ(m.pc.Host().NowMicros(), writes * c.delay * Ms) << "each step waits delay ms";
    }
}

TEST(FadePaletteEntry, EachLevelFollowsARetraceWait)
{
    FadeMachine m;
    FadePaletteEntry(20, 0, 3, 1);
    std::vector<uint16_t> ports;
    for (const PortAccess& a : m.pc.PortTrace()) {
        if (a.port == Port::InputStatus1 || a.port == Port::DacWriteIndex) ports.push_back(a.port);
    }
    // With the retrace always on, each wait is one status read, so reads and level writes
    // alternate.
    EXPECT_EQ(ports, (std::vector<uint16_t>{Port::InputStatus1, Port::DacWriteIndex, Port::InputStatus1,
                                            Port::DacWriteIndex, Port::InputStatus1, Port::DacWriteIndex}));
}

TEST(FadePaletteEntry, AWaitingKeyStopsItAfterOneStepAndStays)
{
    for (const uint8_t fadeOut : {0, 1}) {
        SCOPED_TRACE(int{fadeOut});
        FadeMachine m;
        // The key is waiting before the fade begins, yet one level is still written because the
        // stop test ends the step.
        m.pc.PressKey('a', 0x1E);
        FadePaletteEntry(63, 5, 63, fadeOut);
        EXPECT_EQ(GreyLevels(m.pc.PortTrace(), 63), (std::vector<int>{fadeOut ? 63 : 0}));
        EXPECT_EQ(m.pc.Host().NowMicros(), 5 * Ms) << "the stop test follows the step's wait";
        EXPECT_EQ(m.pc.Machine().Keyboard().Count(), 1);
    }
}

TEST(FadePaletteEntry, AKeyDuringTheFadeStopsItAfterThatStepsWait)
{
    FadeMachine m;
    m.pc.Host().Queue(12 * Ms, host::KeyEvent(' ', 0));
    FadePaletteEntry(63, 5, 63, 0);
    EXPECT_EQ(GreyLevels(m.pc.PortTrace(), 63), LevelRange(0, 2));  // written at 0, 5 and 10 ms
    // The key arrives at 12 ms, but the third step finishes its wait before the test sees it.
    EXPECT_EQ(m.pc.Host().NowMicros(), 15 * Ms);
    EXPECT_EQ(m.pc.Machine().Keyboard().Count(), 1);
}

TEST(FadePaletteEntry, PrintScreenStopsItAndStaysSet)
{
    FadeMachine m;
    m.pc.Host().Queue(12 * Ms, host::SignalEvent(host::InputEvent::Kind::PrintScreen));
    FadePaletteEntry(63, 5, 63, 0);
    EXPECT_EQ(GreyLevels(m.pc.PortTrace(), 63), LevelRange(0, 2));
    EXPECT_EQ(PrintScreenPressed, 1);

    // Restarting drops the earlier levels, while PrintScreenPressed stays set and cuts the next
    // fade to one step.
    m.pc.Machine().StartTrace();
    FadePaletteEntry(63, 0, 24, 1);  // the intro's fade-out after a press: one level
    EXPECT_EQ(GreyLevels(m.pc.PortTrace(), 63), (std::vector<int>{63}));
    EXPECT_EQ(PrintScreenPressed, 1);
}

}  // namespace
