/*
 * Runs TesseriumMain from start to finish on a simulated PC and checks what the machine is left
 * with. ProgramMachine lays out the program's folder and starts the machine, KeyAt schedules key
 * presses on the simulated clock, and RunToEnd turns the end of the process into an exit code.
 * Keys have to be queued before RunToEnd, because a key is what ends the show.
 */
#include "driver/tesserium_main.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/settings.h"
#include "driver/show_state.h"
#include "driver/show_test_support.h"
#include "screen/screen_state.h"

namespace {

constexpr uint64_t Ms = 1000;

// The program in a folder of its own beside a small library, on a fresh PC.
class ProgramMachine {
public:
    explicit ProgramMachine(pc::MachineConfig config = {})
    {
        dir_.Write("tesserium.lib", library_test::LibraryImage({{"Cube", library_test::Points(50, 1)},
                                                                {"Ring", library_test::Points(60, 2)},
                                                                {"Star", library_test::Points(70, 3)}}));
        dir_.Write("tesserium.ini", "[SETUP]\r\nIntroMessage=OFF\r\n");  // the show at once, no intro
        config.retraceAlways = true;
        pc_ = std::make_unique<show_test::StartedMachine>(dir_ / "tesserium", config);
    }
    pc::Machine& Machine() { return pc_->Machine(); }
    // The cast is unchecked: it holds only while the machine runs on a NullHost.
    host::NullHost& Host() { return static_cast<host::NullHost&>(pc_->Machine().Host()); }
    const std::string& Out() const { return pc_->Out(); }

private:
    // Declared before pc_, so the folder is destroyed after the machine that uses it.
    ScratchDir dir_;
    std::unique_ptr<show_test::StartedMachine> pc_;
};

void KeyAt(ProgramMachine& pc, uint64_t ms, uint8_t ascii) { pc.Host().Queue(ms * Ms, host::KeyEvent(ascii, 0)); }

int RunToEnd()
{
    // Halt ends the process by throwing ProcessEnded here, so reaching the line after the try
    // block is itself a failure.
    try {
        TesseriumMain();
    } catch (const ProcessEnded& end) {
        return end.exitCode;
    }
    ADD_FAILURE() << "TesseriumMain returned";
    return -1;
}

TEST(TesseriumMain, OldProcessorGetsTheMessageAndNoHooks)
{
    pc::MachineConfig config;
    config.cpu = pc::CpuClass::I8086;
    ProgramMachine pc(config);
    const FarProc int05 = pc.Machine().Vector(0x05);
    const FarProc int08 = pc.Machine().Vector(0x08);
    // Tracing starts before the run, so an empty port trace shows that the processor check halted
    // before any step touched a port.
    pc.Machine().StartTrace();

    EXPECT_EQ(RunToEnd(), 252);
    EXPECT_EQ(pc.Out(), "This program requires a 80286 CPU or better.\r\n\r\n");
    EXPECT_EQ(pc.Machine().Vector(0x05), int05);
    EXPECT_EQ(pc.Machine().Vector(0x08), int08);
    EXPECT_TRUE(pc.Machine().PortTrace().empty());
    EXPECT_EQ(pc.Machine().VideoMode(), 0x03);
}

TEST(TesseriumMain, LaterProcessorsRun)
{
    for (const pc::CpuClass cpu : {pc::CpuClass::I80286, pc::CpuClass::I80386}) {
        pc::MachineConfig config;
        config.cpu = cpu;
        ProgramMachine pc(config);
        // The key must come after the start-up delay, since FlushKeyboard would discard an earlier
        // one and the show would go on.
        KeyAt(pc, 600, ' ');
        EXPECT_EQ(RunToEnd(), 0);
    }
}

// Keys pressed before the start-up delay is over are discarded; the show's first frame
// starts when the delay is over, and a key ends the show at the end of its frame.
TEST(TesseriumMain, WaitsOutTheStartupDelayAndDiscardsEarlyKeys)
{
    struct Case {
        uint8_t wait;
        std::vector<uint64_t> keysMs;
        uint64_t endMs;
        int frames;
    };
    // A wait of 50 starts the first frame at 500 ms and a frame lasts 33 ms. The key at 600 ms
    // misses the third frame, which ends at 599, so the fourth ends the show at 500 + 4 * 33 =
    // 632.
    const Case cases[] = {
        {0, {0, 1}, 33, 1},
        {50, {0, 1, 499, 510}, 533, 1},
        {50, {100, 600}, 632, 4},
        {200, {1999, 2000, 2001}, 2033, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "WaitAtStartup=" << int{c.wait});
        ProgramMachine pc;
        // The ini file sets only IntroMessage, so LoadSettings leaves this value in force.
        WaitAtStartup = c.wait;
        IntroMessage = 0;
        for (const uint64_t ms : c.keysMs) KeyAt(pc, ms, 'k');
        EXPECT_EQ(RunToEnd(), 0);
        EXPECT_EQ(pc.Host().NowMicros(), c.endMs * Ms);
        EXPECT_EQ(pc.Host().PageSelects(), c.frames);
        EXPECT_TRUE(pc.Machine().Keyboard().Empty());
    }
}

TEST(TesseriumMain, SetsUpTheScreenAndRestoresEverythingAtTheEnd)
{
    ProgramMachine pc;
    const FarProc int05 = pc.Machine().Vector(0x05);
    const FarProc int08 = pc.Machine().Vector(0x08);
    KeyAt(pc, 700, 'q');
    EXPECT_EQ(RunToEnd(), 0);

    EXPECT_EQ(SavedVideoMode, 0x03);
    EXPECT_EQ(pc.Machine().VideoMode(), 0x03);
    EXPECT_EQ(VgaPresent, 8);
    EXPECT_EQ(MouseStartX, 32);
    EXPECT_EQ(MouseStartY, 32);
    EXPECT_EQ(pc.Machine().Vector(0x05), int05);
    EXPECT_EQ(pc.Machine().Vector(0x08), int08);
    // 65536 is the full count of timer channel 0, so the millisecond timer's own rate has been
    // undone.
    EXPECT_EQ(pc.Machine().Timer().Divisor(0), 65536u);
    EXPECT_FALSE(GetExitProc());
}

TEST(TesseriumMain, RestoresTheModeFoundAtStart)
{
    ProgramMachine pc;
    Registers r{};
    // Function 0 of the video interrupt sets mode 7. Starting from a mode other than 3 tells
    // restoring the saved mode from always setting mode 3.
    r.ax = 0x0007;
    Interrupt(0x10, r);
    KeyAt(pc, 700, 'q');
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_EQ(pc.Machine().VideoMode(), 0x07);
}

}  // namespace
