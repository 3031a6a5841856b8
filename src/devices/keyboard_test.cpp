/*
 * Runs the keyboard calls on a simulated machine with a virtual clock. Keys are pressed at once or
 * queued for a later microsecond, and the results are compared with the clock and the count of
 * keys still buffered. The deadline tests install the timer first, because MsTicks advances only
 * through its handler.
 */
#include "devices/keyboard.h"

#include <gtest/gtest.h>

#include "devices/timer.h"
#include "fixture/test_machine.h"

namespace {

constexpr uint64_t Ms = 1000;

void KeyAt(TestMachine& pc, uint64_t micros, uint8_t ascii, uint8_t scan = 0)
{
    pc.Host().Queue(micros, host::KeyEvent(ascii, scan));
}

TEST(KeyAvailable, ReportsAWaitingKeyAndLeavesIt)
{
    TestMachine pc;
    EXPECT_FALSE(KeyAvailable());
    pc.PressKey('a', 0x1E);
    EXPECT_TRUE(KeyAvailable());
    // Asked twice, because a poll that consumed the key would fail here.
    EXPECT_TRUE(KeyAvailable());
    EXPECT_EQ(pc.Machine().Keyboard().Count(), 1);

    EXPECT_EQ(ReadKeyChar(), 'a');
    EXPECT_EQ(pc.Host().NowMicros(), 0u);  // it was waiting: no wait
    EXPECT_FALSE(KeyAvailable());
}

TEST(ReadKeyChar, WaitsForTheNextKeyInOrder)
{
    TestMachine pc;
    // Both keys are queued ahead, so the clock shows that each read waits just until its own key
    // arrives.
    KeyAt(pc, 250 * Ms, 'x');
    KeyAt(pc, 300 * Ms, 'y');
    EXPECT_EQ(ReadKeyChar(), 'x');
    EXPECT_EQ(pc.Host().NowMicros(), 250 * Ms);
    EXPECT_EQ(ReadKeyChar(), 'y');
    EXPECT_EQ(pc.Host().NowMicros(), 300 * Ms);
}

TEST(ReadKeyChar, KeysWithoutACharacterReadAsZero)
{
    struct Case {
        const char* name;
        uint8_t scan;
    };
    for (const Case c : {Case{"F1", 0x3B}, Case{"Up", 0x48}, Case{"F12", 0x86}}) {
        SCOPED_TRACE(c.name);
        TestMachine pc;
        pc.PressKey(0, c.scan);
        EXPECT_EQ(ReadKeyChar(), 0);
        EXPECT_FALSE(KeyAvailable());
    }
}

TEST(WaitKeyOrTicks, EndsAtAKeyOrAtTheDeadline)
{
    struct Case {
        uint64_t keyMs;
        bool key;
        uint64_t endMs;
    };
    // At 167 ms the key and the deadline fall together; the loop looks for a key first, so the
    // result is true. At 168 ms the wait has already ended at 167 with an empty buffer.
    for (const Case c : {Case{100, true, 100}, Case{166, true, 166}, Case{167, true, 167}, Case{168, false, 167},
                         Case{5000, false, 167}}) {
        SCOPED_TRACE(testing::Message() << "key at " << c.keyMs << " ms");
        TestMachine pc;
        InstallTimer();
        KeyAt(pc, c.keyMs * Ms, '5');
        EXPECT_EQ(WaitKeyOrTicks(167), c.key);
        EXPECT_EQ(pc.Host().NowMicros(), c.endMs * Ms);
        EXPECT_EQ(pc.Machine().Keyboard().Count(), c.key ? 1 : 0);
    }
}

TEST(WaitKeyOrTicks, PastDeadlineReturnsAtOnce)
{
    TestMachine pc;
    InstallTimer();
    pc.Host().AdvanceMicros(200 * Ms);
    // The key at 900 ms gives a mistaken wait something to run to, which would move the clock past
    // 200 ms.
    KeyAt(pc, 900 * Ms, '1');
    EXPECT_FALSE(WaitKeyOrTicks(167));
    EXPECT_EQ(pc.Host().NowMicros(), 200 * Ms);
}

TEST(WaitKeyOrTicks, WithNoInputLeftIsADeadEnd)
{
    TestMachine pc;
    InstallTimer();
    try {
        WaitKeyOrTicks(167);
        FAIL() << "returned";
    } catch (const ProcessEnded& end) {
        EXPECT_EQ(end.exitCode, 65);
    }
}

}  // namespace
