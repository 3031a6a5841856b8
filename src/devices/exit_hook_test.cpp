/*
 * Installs the hooks on a test machine, runs the exit chain and checks the interrupt vectors, the
 * timer's divisor and the video mode. A witness procedure registered before InstallHooks becomes
 * the previous chain head, so it runs after RestoreOnExit and can see whether the hooks are
 * already gone.
 */
#include "devices/exit_hook.h"

#include <gtest/gtest.h>

#include "devices/printscreen.h"
#include "devices/timer.h"
#include "fixture/test_machine.h"

namespace {

// An exit procedure registered before the program's: records what it finds.
struct Witness {
    int runs = 0;
    bool hooksRemovedFirst = false;
};

// Compares the live vectors with the saved ones, so it must run while those still hold what the
// hooks replaced.
void WitnessProc(void* context, Registers&)
{
    auto& w = *static_cast<Witness*>(context);
    ++w.runs;
    w.hooksRemovedFirst =
        pc::Current().Vector(0x08) == OldTimerVector && pc::Current().Vector(0x05) == OldPrintScreenVector;
}

int CountControlWrites(const std::vector<pc::PortAccess>& trace)
{
    int n = 0;
    for (const pc::PortAccess& a : trace) n += (a.port == Port::PitControl && a.value == 0x36) ? 1 : 0;
    return n;
}

TEST(InstallHooks, PutsRestoreOnExitAtTheHeadThenHooks)
{
    TestMachine pc;
    Witness w;
    const FarProc previous{&WitnessProc, &w};
    SetExitProc(previous);
    InstallHooks();
    EXPECT_EQ(GetExitProc(), (FarProc{&RestoreOnExit, nullptr}));
    EXPECT_EQ(PreviousExitProc, previous);
    EXPECT_EQ(pc.Machine().Vector(0x05), (FarProc{&PrintScreenInterrupt, nullptr}));
    EXPECT_EQ(pc.Machine().Vector(0x08), (FarProc{&TimerInterrupt, nullptr}));
    // The PIT's clock of about 1193182 Hz divided by 1193 gives close to 1000 ticks a second.
    EXPECT_EQ(pc.Machine().Timer().Divisor(0), 1193u);
}

// Both ways the chain runs in-process: an exit with a code, and the chain run that a
// fatal error or a stop request leads to.
TEST(RestoreOnExit, RunsOnceAndRestoresTheVectorsAndTheRate)
{
    enum class End { Halt, FatalError };
    for (const End end : {End::Halt, End::FatalError}) {
        SCOPED_TRACE(end == End::Halt ? "Halt" : "fatal error");
        TestMachine pc;
        // Taken before InstallHooks, as these are the vectors that the exit has to bring back.
        const FarProc bios05 = pc.Machine().Vector(0x05);
        const FarProc bios08 = pc.Machine().Vector(0x08);
        Witness w;
        SetExitProc(FarProc{&WitnessProc, &w});
        InstallHooks();
        // Lets 120 ms pass so that the exit meets a timer that has been running.
        pc.Host().AdvanceMicros(120'000);
        PollTimer();
        // Started after the installation, so the one control write counted below belongs to the
        // removal.
        pc.Machine().StartTrace();

        if (end == End::Halt) {
            try {
                Halt(8);
            } catch (const ProcessEnded& e) {
                EXPECT_EQ(e.exitCode, 8);
            }
        } else {
            pc.Machine().RunExitChain();
        }
        pc.Machine().RunExitChain();  // a second run finds the chain empty

        EXPECT_EQ(pc.Machine().Vector(0x05), bios05);
        EXPECT_EQ(pc.Machine().Vector(0x08), bios08);
        EXPECT_EQ(pc.Machine().Timer().Divisor(0), 65536u);
        EXPECT_EQ(CountControlWrites(pc.PortTrace()), 1);
        EXPECT_EQ(w.runs, 1);
        EXPECT_TRUE(w.hooksRemovedFirst);
        EXPECT_FALSE(GetExitProc());
    }
}

TEST(RestoreOnExit, LeavesTheVideoModeAlone)
{
    TestMachine pc;
    InstallHooks();
    Registers r{};
    // AH = 0 asks the video BIOS to set the mode in AL, here 10h.
    r.ax = 0x0010;
    Interrupt(0x10, r);
    pc.Machine().RunExitChain();
    EXPECT_EQ(pc.Machine().VideoMode(), 0x10);
}

}  // namespace
