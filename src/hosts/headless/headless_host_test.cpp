/*
 * Drives the headless host by hand: tests sleep, present frames and poll for keys, then compare
 * the clock and the keys that came. Most use the virtual clock, where times are exact to the
 * microsecond; sleeps on the real clock are checked by bounds only. Ending the process is replaced
 * by throwing Ended, which EndCode turns into an exit code. The last tests put the host under a
 * pc::Machine, so that keys and the dead end pass through its BIOS interrupt and exit chain.
 */
#include "hosts/headless/headless_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "support/picture_file.h"
#include "support/scratch_dir.h"

namespace host {
namespace {

// Thrown where the process would end. It unwinds through the host's call, so nothing after Fail in
// Sleep or Present runs, as with a real end.
struct Ended {
    int exitCode;
};

// The host with a test's process end: it throws Ended, and keeps the shutdown's code.
class TestedHost final : public HeadlessHost {
public:
    using HeadlessHost::HeadlessHost;
    void Shutdown(int exitCode) override { shutdownCode = exitCode; }
    void EndProcess(int exitCode) override { throw Ended{exitCode}; }
    int shutdownCode = -1;
};

ScriptEvent Scripted(ScriptEvent::Basis basis, uint64_t at, char key)
{
    ScriptEvent e;
    e.basis = basis;
    e.at = at;
    e.event = KeyEvent(static_cast<uint8_t>(key), 0);
    return e;
}
ScriptEvent AtMs(uint64_t ms, char key) { return Scripted(ScriptEvent::Basis::Millis, ms, key); }
ScriptEvent AtFrame(uint64_t frame, char key) { return Scripted(ScriptEvent::Basis::Frames, frame, key); }

// The keys that are due now, in the order they come.
std::string DueKeys(HeadlessHost& host)
{
    // A space with scan code 0x39 is the key of keyAfterFrames and shows as '_'; a key made by
    // Scripted has scan code 0, so the two cannot be mixed up.
    std::string keys;
    InputEvent e;
    while (host.PollEvent(e)) keys += e.ascii == 0x20 && e.scan == 0x39 ? '_' : static_cast<char>(e.ascii);
    return keys;
}

// Runs f, which must end the process; returns its exit code (-1 when it did not end) and
// what it wrote on stderr.
template <typename F>
int EndCode(F f, std::string& stderrText)
{
    testing::internal::CaptureStderr();
    int code = -1;
    try {
        f();
    } catch (const Ended& ended) {
        code = ended.exitCode;
    }
    stderrText = testing::internal::GetCapturedStderr();
    return code;
}

class HeadlessHostTest : public testing::Test {
protected:
    HeadlessHostTest() : planes_(0x10000, 0), frame_(planes_.data(), 0, true, {}) {}

    std::unique_ptr<HeadlessHost> Make(HeadlessConfig config)
    {
        auto host = std::make_unique<HeadlessHost>(std::move(config));
        // The default would end the whole test program. Setting it after construction is early
        // enough, since the constructor does not call it.
        host->SetTerminate([](int code) { throw Ended{code}; });
        return host;
    }

    // Must stay declared before frame_, whose constructor takes the pointer to these planes.
    std::vector<uint32_t> planes_;
    Frame frame_;
};

TEST_F(HeadlessHostTest, ScriptEventsComeInFileOrderOnceTheirTimeHasCome)
{
    HeadlessConfig config;
    // b, due at 500 ms, is queued at the later time of a, 1000 ms; c and d share a time and keep
    // their order.
    config.script = {AtMs(1000, 'a'), AtMs(500, 'b'), AtMs(2000, 'c'), AtMs(2000, 'd')};
    auto host = Make(config);
    EXPECT_EQ(DueKeys(*host), "");
    host->Sleep(700'000, false);
    EXPECT_EQ(host->NowMicros(), 700'000u);
    EXPECT_EQ(DueKeys(*host), "");  // b waits for a, the line before it
    host->Sleep(HeadlessHost::Never, true);
    EXPECT_EQ(host->NowMicros(), 1'000'000u);
    EXPECT_EQ(DueKeys(*host), "ab");
    host->Sleep(HeadlessHost::Never, true);
    EXPECT_EQ(host->NowMicros(), 2'000'000u);
    EXPECT_EQ(DueKeys(*host), "cd");
}

TEST_F(HeadlessHostTest, FrameEventsComeWhenTheirFrameIsShownAndHoldBackLaterLines)
{
    HeadlessConfig config;
    // a is queued at once and b stops the queue. The second frame releases b at the current time,
    // c at 10 ms, and d, whose frame has also come, no earlier than c; e then stops the queue
    // again.
    config.script = {AtMs(1, 'a'), AtFrame(2, 'b'), AtMs(10, 'c'), AtFrame(2, 'd'), AtFrame(3, 'e')};
    auto host = Make(config);
    host->Sleep(5'000, false);
    EXPECT_EQ(DueKeys(*host), "a");
    host->Present(frame_, PresentReason::PageSelect);
    host->Present(frame_, PresentReason::Update);  // not a shown frame
    EXPECT_EQ(DueKeys(*host), "");
    host->Present(frame_, PresentReason::PageSelect);
    EXPECT_EQ(DueKeys(*host), "b");  // at 5 ms; c is due at 10 ms and d after it
    host->Sleep(HeadlessHost::Never, true);
    EXPECT_EQ(host->NowMicros(), 10'000u);
    EXPECT_EQ(DueKeys(*host), "cd");
    host->Present(frame_, PresentReason::PageSelect);
    EXPECT_EQ(DueKeys(*host), "e");
}

TEST_F(HeadlessHostTest, FramesOptionPutsASpaceKeyAfterTheNthFrame)
{
    HeadlessConfig config;
    config.keyAfterFrames = 3;
    auto host = Make(config);
    for (int i = 0; i < 2; ++i) host->Present(frame_, PresentReason::PageSelect);
    EXPECT_EQ(DueKeys(*host), "");
    host->Present(frame_, PresentReason::PageSelect);
    EXPECT_EQ(DueKeys(*host), "_");
    host->Present(frame_, PresentReason::PageSelect);
    EXPECT_EQ(DueKeys(*host), "");  // one key only
}

TEST_F(HeadlessHostTest, WaitingForAKeyWithNoScriptedInputLeftIsADeadEnd)
{
    struct Case {
        const char* name;
        std::vector<ScriptEvent> script;
    };
    // An event waiting for frame 5 has not reached the time line, and no frame is shown during the
    // wait, so it counts as no input left.
    for (const Case& c : {Case{"no script", {}}, Case{"only a frame event left", {AtFrame(5, 'a')}}}) {
        // The two clocks find the dead end by different paths: the virtual one from the time
        // line's Sleep, the real one from the next event's time, before it would sleep.
        for (const bool realtime : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (realtime ? ", real clock" : ", virtual clock"));
            HeadlessConfig config;
            config.realtime = realtime;
            config.script = c.script;
            auto host = Make(config);
            std::string err;
            EXPECT_EQ(EndCode([&] { host->Sleep(HeadlessHost::Never, true); }, err), HeadlessExit::DeadEnd);
            EXPECT_EQ(err,
                      "tesserium: the program waits for a key and no scripted input is left (a dead end); "
                      "give it keys with --input FILE\n");
        }
    }
}

TEST_F(HeadlessHostTest, AWaitThatInputCanStillEndIsNoDeadEnd)
{
    HeadlessConfig config;
    config.script = {AtMs(30, 'a')};
    auto host = Make(config);
    host->Sleep(10'000, true);  // a timed wait returns at its time
    EXPECT_EQ(host->NowMicros(), 10'000u);
    host->Sleep(HeadlessHost::Never, true);
    EXPECT_EQ(host->NowMicros(), 30'000u);
    EXPECT_EQ(DueKeys(*host), "a");
    host->Sleep(50'000, false);  // nothing scripted left, but the wait has an end
    EXPECT_EQ(host->NowMicros(), 50'000u);
}

TEST_F(HeadlessHostTest, TimeOfDayIsTheStartTimePlusElapsedTimeWrappingAtMidnight)
{
    HeadlessConfig config;
    // A day has 8,640,000 hundredths, so this is 100 before midnight. Sleep takes a point in time,
    // not a length: at 2.5 s the sum is 8,639,900 + 250 - 8,640,000 = 150.
    config.startCentis = 8'639'900;  // 23:59:59.00
    auto host = Make(config);
    EXPECT_EQ(host->TimeOfDayCentis(), 8'639'900u);
    host->Sleep(990'000, false);
    EXPECT_EQ(host->TimeOfDayCentis(), 8'639'999u);
    host->Sleep(2'500'000, false);
    EXPECT_EQ(host->TimeOfDayCentis(), 150u);  // 00:00:01.50
}

class HeadlessRecordingTest : public HeadlessHostTest {
protected:
    const ScratchDir scratch_;
    const std::string dir_ = scratch_.Path();
};

TEST_F(HeadlessRecordingTest, RecordsShownFramesAndSnapshots)
{
    HeadlessConfig config;
    config.recordDirectory = dir_;
    auto host = Make(config);
    host->Present(frame_, PresentReason::PageSelect);
    host->Present(frame_, PresentReason::Update);
    host->Present(frame_, PresentReason::Snapshot);
    host->Present(frame_, PresentReason::PageSelect);
    EXPECT_EQ(CountRecorded(dir_, "frame"), 2);
    EXPECT_EQ(CountRecorded(dir_, "snapshot"), 1);
}

TEST_F(HeadlessRecordingTest, WithoutRecordingSnapshotsAreIgnored)
{
    auto host = Make({});
    host->Present(frame_, PresentReason::Snapshot);
    host->Present(frame_, PresentReason::PageSelect);
    EXPECT_EQ(host->Recorder(), nullptr);
    EXPECT_EQ(host->PageSelects(), 1);
}

TEST_F(HeadlessRecordingTest, AFailedWriteEndsTheRunWithOneLine)
{
    for (const PresentReason reason : {PresentReason::PageSelect, PresentReason::Snapshot}) {
        HeadlessConfig config;
        // The folder does not exist; the recorder is made without complaint and the first write
        // fails. Each pass has a new host, so both file names carry the number 1.
        config.recordDirectory = dir_ + "/removed";
        auto host = Make(config);
        std::string err;
        EXPECT_EQ(EndCode([&] { host->Present(frame_, reason); }, err), HeadlessExit::RecordFailed);
        const std::string name = reason == PresentReason::PageSelect ? "frame" : "snapshot";
        EXPECT_EQ(err,
                  "tesserium: cannot write " + dir_ + "/removed/" + name + "-000001.png: No such file or directory\n");
    }
}

TEST_F(HeadlessHostTest, RealClockSleepsUntilTheNextScriptedEvent)
{
    HeadlessConfig config;
    config.realtime = true;
    config.script = {AtMs(30, 'a')};
    auto host = Make(config);
    const uint64_t start = host->NowMicros();
    EXPECT_LT(start, 30'000u);
    host->Sleep(start, false);  // a time already passed: no sleep
    EXPECT_EQ(DueKeys(*host), "");
    host->Sleep(HeadlessHost::Never, true);
    EXPECT_GE(host->NowMicros(), 30'000u);
    EXPECT_EQ(DueKeys(*host), "a");
    const uint64_t before = host->NowMicros();
    host->Sleep(before + 5'000, false);
    EXPECT_GE(host->NowMicros(), before + 5'000);
}

// The host on a machine: keys reach INT 16h at their script time, and a dead end ends
// the process through the machine, so that the exit chain runs.
class HeadlessMachineTest : public testing::Test {
protected:
    static void CountExit(void* context, Registers&) { ++*static_cast<int*>(context); }

    // The host comes first because the machine is given a reference to it, and the terminate
    // function needs the machine. From then on a dead end goes through the machine's Terminate to
    // the exit procedure and to Shutdown and EndProcess of TestedHost, which throws Ended.
    void Start(HeadlessConfig config)
    {
        host_ = std::make_unique<TestedHost>(std::move(config));
        pc::MachineConfig machineConfig;
        machineConfig.retraceAlways = true;
        machine_ = std::make_unique<pc::Machine>(*host_, machineConfig);
        host_->SetTerminate([this](int code) { machine_->Terminate(code); });
        machine_->SetExitProc(FarProc{&CountExit, &exitRuns_});
    }
    uint16_t ReadKey()
    {
        // All registers are zero: AH = 0 asks INT 16h to wait for a key, which comes back with its
        // scan code in AH and its character in AL.
        Registers r{};
        machine_->Interrupt(0x16, r);
        return r.ax;
    }

    // Declared before machine_, so that it is destroyed after the machine that uses it.
    std::unique_ptr<TestedHost> host_;
    std::unique_ptr<pc::Machine> machine_;
    int exitRuns_ = 0;
};

TEST_F(HeadlessMachineTest, ScriptedKeysReachTheBiosAtTheirTime)
{
    HeadlessConfig config;
    std::vector<ScriptEvent> script = {AtMs(600, 'x')};
    script[0].event.scan = 0x2D;
    config.script = script;
    Start(config);
    // Scan code 0x2D in the high byte, 'x' (0x78) in the low one. Only the wait moves the virtual
    // clock, so it stands at exactly 600 ms.
    EXPECT_EQ(ReadKey(), 0x2D78);
    EXPECT_EQ(machine_->ElapsedMicros(), 600'000u);
}

TEST_F(HeadlessMachineTest, ADeadEndRunsTheExitChainAndEndsWith65)
{
    Start({});
    std::string err;
    // The code caught here was thrown by EndProcess, not by the terminate function as in the other
    // fixture.
    EXPECT_EQ(EndCode([&] { ReadKey(); }, err), 65);
    EXPECT_EQ(exitRuns_, 1);
    EXPECT_EQ(host_->shutdownCode, 65);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

}  // namespace
}  // namespace host
