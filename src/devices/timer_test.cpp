/*
 * Runs the millisecond timer on a simulated machine with a virtual clock. Moving the clock only
 * makes ticks due; reading or resetting MsTicks then takes them, which is why AfterMicros ends
 * with a read. The tests cover the rate and vector that installing sets, the chaining of every
 * 50th tick, the wrapping and resetting of the counter, and what removal restores.
 */
#include "devices/timer.h"

#include <gtest/gtest.h>

#include "fixture/test_machine.h"

namespace {

constexpr uint64_t Ms = 1000;  // microseconds

// A stand-in for the BIOS tick handler: counts its calls and acknowledges the
// interrupt controller, as the real one does.
int biosTicks = 0;
void CountingBiosTick(void*, Registers&)
{
    ++biosTicks;
    OutB(Port::PicCommand, 0x20);
}

// Moves the virtual clock on and lets the main line take the ticks that are due.
uint16_t AfterMicros(TestMachine& pc, uint64_t micros)
{
    pc.Host().AdvanceMicros(micros);
    return MsTicks;
}

TEST(InstallTimer, HooksInterrupt08AndRunsAtOneKilohertz)
{
    TestMachine pc;
    const FarProc bios = pc.Machine().Vector(0x08);
    pc.Machine().StartTrace();
    InstallTimer();

    using pc::PortAccess;
    // The divisor 1193 is 0x04A9, so 0xA9 goes out before 0x04.
    const std::vector<PortAccess> expected{{PortAccess::Kind::OutB, Port::PitControl, 0x36},
                                           {PortAccess::Kind::OutB, Port::PitChannel0, 0xA9},
                                           {PortAccess::Kind::OutB, Port::PitChannel0, 0x04}};
    EXPECT_EQ(pc.PortTrace(), expected);
    EXPECT_EQ(pc.Machine().Timer().Divisor(0), 1193u);
    EXPECT_EQ(OldTimerVector, bios);
    EXPECT_EQ(pc.Machine().Vector(0x08), (FarProc{&TimerInterrupt, nullptr}));
    EXPECT_TRUE(pc.Machine().InterruptsEnabled());

    EXPECT_EQ(MsTicks, 0);
    // A tick falls on the whole millisecond: none after 999 microseconds, one after 1000, and 1000
    // after a full second.
    EXPECT_EQ(AfterMicros(pc, 999), 0);
    EXPECT_EQ(AfterMicros(pc, 1), 1);
    EXPECT_EQ(AfterMicros(pc, 999 * Ms), 1000);
}

TEST(InstallTimer, ResetsTheCounter)
{
    TestMachine pc;
    InstallTimer();
    AfterMicros(pc, 40 * Ms);
    InstallTimer();
    // 40 ticks had been counted before the second install, so a count that was kept would show
    // here.
    EXPECT_EQ(MsTicks, 0);
}

TEST(TimerInterrupt, ChainsEveryFiftiethTickAndAcknowledgesTheOthers)
{
    TestMachine pc;
    biosTicks = 0;
    // Set before InstallTimer, which saves the handler it finds as the one to chain to.
    pc.Machine().SetVector(0x08, FarProc{&CountingBiosTick, nullptr});
    InstallTimer();

    std::vector<int> chainedOn;
    for (int tick = 1; tick <= 160; ++tick) {
        const uint32_t eoiBefore = pc.Machine().EndOfInterruptCount();
        const int biosBefore = biosTicks;
        // One millisecond per pass delivers a single tick, so the acknowledgements can be compared
        // tick by tick.
        ASSERT_EQ(AfterMicros(pc, Ms), tick);
        // One end of interrupt per tick, from the program or from the chained handler.
        ASSERT_EQ(pc.Machine().EndOfInterruptCount(), eoiBefore + 1) << "tick " << tick;
        if (biosTicks != biosBefore) chainedOn.push_back(tick);
    }
    // ChainCounter restarts at 0 after each chained tick, so the calls stay 50 apart; 160 passes
    // stop short of a fourth at 200.
    EXPECT_EQ(chainedOn, (std::vector<int>{50, 100, 150}));
}

TEST(TimerInterrupt, LeavesTheInterruptedRegistersAlone)
{
    TestMachine pc;
    // This handler overwrites AX and BX. TimerInterrupt hands it a copy, so the registers passed
    // in keep 0x1234 and 0.
    pc.Machine().SetVector(0x08, FarProc{[](void*, Registers& r) { r.ax = r.bx = 0xDEAD; }, nullptr});
    InstallTimer();
    Registers r{};
    r.ax = 0x1234;
    // Fifty calls, because the previous handler runs only when ChainCounter reaches 50.
    for (int tick = 1; tick <= 50; ++tick) TimerInterrupt(nullptr, r);
    EXPECT_EQ(r.ax, 0x1234);
    EXPECT_EQ(r.bx, 0);
}

TEST(MsTicks, WrapsFrom65535ToZero)
{
    TestMachine pc;
    InstallTimer();
    // 65535 is the highest 16-bit count; the next tick makes 65536, which is cut to 0.
    EXPECT_EQ(AfterMicros(pc, 65535 * Ms), 65535);
    EXPECT_EQ(AfterMicros(pc, Ms), 0);
    EXPECT_EQ(AfterMicros(pc, Ms), 1);
}

TEST(MsTicks, ResetTakesTheDueTicksFirst)
{
    TestMachine pc;
    InstallTimer();
    pc.Host().AdvanceMicros(20 * Ms);  // due, but not yet delivered
    MsTicks = 0;
    // Had the 20 due ticks not been taken before the store, this read would add them and return
    // 20.
    EXPECT_EQ(AfterMicros(pc, 0), 0);
    EXPECT_EQ(AfterMicros(pc, 5 * Ms), 5);
}

TEST(MsTicks, IdleWaitEndsAtTheTargetTick)
{
    TestMachine pc;
    InstallTimer();
    const uint16_t target = 33;
    int passes = 0;
    // The first pass idles for 33 - 0 ticks and the new reading of 33 ends the loop, so a single
    // pass shows that Idle covers the whole wait.
    for (uint16_t now = MsTicks; now < target; now = MsTicks, ++passes) Idle(target - now);
    EXPECT_EQ(MsTicks, 33);
    EXPECT_EQ(pc.Host().NowMicros(), 33 * Ms);
    EXPECT_EQ(passes, 1);
}

TEST(RemoveTimer, RestoresTheStandardRateAndTheSavedVector)
{
    TestMachine pc;
    const FarProc bios = pc.Machine().Vector(0x08);
    InstallTimer();
    AfterMicros(pc, 75 * Ms);
    pc.Machine().StartTrace();
    RemoveTimer();

    using pc::PortAccess;
    // Divisor 0 goes out as two zero bytes and counts as 65536.
    const std::vector<PortAccess> expected{{PortAccess::Kind::OutB, Port::PitControl, 0x36},
                                           {PortAccess::Kind::OutB, Port::PitChannel0, 0x00},
                                           {PortAccess::Kind::OutB, Port::PitChannel0, 0x00}};
    EXPECT_EQ(pc.PortTrace(), expected);
    EXPECT_EQ(pc.Machine().Timer().Divisor(0), 65536u);
    EXPECT_EQ(pc.Machine().Vector(0x08), bios);
    EXPECT_TRUE(pc.Machine().InterruptsEnabled());

    const uint16_t before = MsTicks;
    EXPECT_EQ(AfterMicros(pc, 1000 * Ms), before);  // nothing counts any more
}

TEST(RemoveTimer, WithoutInstallLeavesInterrupt08Alone)
{
    TestMachine pc;
    const FarProc bios = pc.Machine().Vector(0x08);
    // The rate is programmed regardless; only the vector write depends on a saved handler.
    RemoveTimer();
    EXPECT_EQ(pc.Machine().Vector(0x08), bios);
    EXPECT_EQ(pc.Machine().Timer().Divisor(0), 65536u);
}

}  // namespace
