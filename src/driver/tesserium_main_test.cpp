#include "driver/tesserium_main.h"
#include "driver/show_state.h"

#include <gtest/gtest.h>

#include <string>

#include "config/settings.h"
#include "screen/screen_state.h"
#include "support/test_machine.h"

namespace {

constexpr uint64_t Ms = 1000;

void KeyAt(TestMachine& pc, uint64_t ms, uint8_t ascii)
{
    host::InputEvent e;
    e.kind = host::InputEvent::Kind::Key;
    e.ascii = ascii;
    pc.Host().Queue(ms * Ms, e);
}

int RunToEnd()
{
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
    TestMachine pc(config);
    const FarProc int05 = pc.Machine().Vector(0x05);
    const FarProc int08 = pc.Machine().Vector(0x08);
    pc.Machine().StartTrace();

    testing::internal::CaptureStdout();
    const int code = RunToEnd();
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(code, 252);
    EXPECT_EQ(out, "This program requires a 80286 CPU or better.\r\n\r\n");
    EXPECT_EQ(pc.Machine().Vector(0x05), int05);
    EXPECT_EQ(pc.Machine().Vector(0x08), int08);
    EXPECT_TRUE(pc.PortTrace().empty());
    EXPECT_EQ(pc.Machine().VideoMode(), 0x03);
}

TEST(TesseriumMain, LaterProcessorsRun)
{
    for (const pc::CpuClass cpu : {pc::CpuClass::I80286, pc::CpuClass::I80386}) {
        pc::MachineConfig config;
        config.cpu = cpu;
        TestMachine pc(config);
        KeyAt(pc, 600, ' ');
        EXPECT_EQ(RunToEnd(), 0);
    }
}

// Keys pressed before the start-up delay is over are discarded; the first key after it
// ends the run.
TEST(TesseriumMain, WaitsOutTheStartupDelayAndDiscardsEarlyKeys)
{
    struct Case { uint8_t wait; std::vector<uint64_t> keysMs; uint64_t endMs; };
    const Case cases[] = {
        {0, {0, 1}, 1},
        {50, {0, 1, 499}, 0},       // every key discarded: nothing left to end the wait
        {50, {100, 501}, 501},
        {200, {1999, 2000, 2001}, 2001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "WaitAtStartup=" << int{c.wait});
        TestMachine pc;
        WaitAtStartup = c.wait;
        for (const uint64_t ms : c.keysMs) KeyAt(pc, ms, 'k');
        const int code = RunToEnd();
        if (c.endMs == 0) {
            EXPECT_EQ(code, 65);  // a wait for a key with no input left
            continue;
        }
        EXPECT_EQ(code, 0);
        EXPECT_EQ(pc.Host().NowMicros(), c.endMs * Ms);
        EXPECT_TRUE(pc.Machine().Keyboard().Empty());
    }
}

TEST(TesseriumMain, SetsUpTheScreenAndRestoresEverythingAtTheEnd)
{
    TestMachine pc;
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
    EXPECT_EQ(pc.Machine().Timer().Divisor(0), 65536u);
    EXPECT_FALSE(GetExitProc());
}

TEST(TesseriumMain, RestoresTheModeFoundAtStart)
{
    TestMachine pc;
    Registers r{};
    r.ax = 0x0007;
    Interrupt(0x10, r);
    KeyAt(pc, 700, 'q');
    EXPECT_EQ(RunToEnd(), 0);
    EXPECT_EQ(pc.Machine().VideoMode(), 0x07);
}

}  // namespace
