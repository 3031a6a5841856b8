// The executable's command line, exit codes and messages, the dead end, scripted input,
// recording and signals, each in a run of the real binary in a directory of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/program_folder.h"

namespace {

// Only this prefix of the help text is compared, so the option list below it can change without
// breaking the test.
constexpr const char* UsageFirstLine = "usage: tesserium [options]\n";

// The program and, beside it, the library it finds by its own name.
class HostStartup : public testing::Test {
protected:
    HostStartup() { dir_.Settings("IntroMessage=OFF\r\n"); }  // the show at once, no intro

    // GoogleTest builds a new fixture for each test, so tests share no files, while the runs
    // within one test all see the same folder.
    ProgramFolder dir_;
};

// A bad command line: one line naming the problem, then where the usage is, on standard
// error.
void ExpectUsageError(const ProgramRun& run, const std::string& message)
{
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_EQ(run.out, "");
    // The whole of standard error is compared, so a second complaint fails the case. Callers pass
    // the message without prefix or newline.
    EXPECT_EQ(run.err, "tesserium: " + message + "\nTry 'tesserium --help'.\n");
}

TEST_F(HostStartup, ABadOptionPrintsOneLineAndTheHintAndExitsWith64)
{
    // The first line is well formed and the second is not, so the expected "bad.txt:2" also proves
    // that lines are counted from 1.
    dir_.Write("bad.txt", "600 key x\n700 kye y\n");
    dir_.Write("afile", "");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Most cases pass --headless so that a missing display cannot be the reason for the error.
    // '-headless' must be taken like '--headless', since the complaint there is about '-bogus',
    // while '--fram' must not pass as a short form of --frames. '--realtime' and 'extra' stand
    // alone: their errors have to come before any complaint about the display.
    for (const Case& c : {
             Case{{"--headless", "--bogus"}, "unknown option '--bogus'"},
             Case{{"--headless", "--frames", "ten"},
                  "--frames: expected a whole number from 1 to 2147483647, got 'ten'"},
             Case{{"--headless", "--xms-kb"}, "--xms-kb needs a value"},
             Case{{"--headless", "--time", "25:00:00.00"},
                  "--time: expected HH:MM:SS.CC from 00:00:00.00 to 23:59:59.99, got '25:00:00.00'"},
             Case{{"--headless", "--adapter", "cga"}, "--adapter: expected vga, ega or mono, got 'cga'"},
             Case{{"--headless", "--cpu", "186"}, "--cpu: expected 8086, 286 or 386, got '186'"},
             Case{{"--headless", "--input", "missing.txt"},
                  "cannot read the input script missing.txt: No such file or directory"},
             Case{{"--headless", "--input", "bad.txt"},
                  "bad.txt:2: unknown event 'kye' (key, printscreen, mouse-move, mouse-down, mouse-up or snapshot)"},
             Case{{"-headless", "-bogus"}, "unknown option '-bogus'"},
             Case{{"--headless", "--fram", "5"}, "unknown option '--fram'"},
             Case{{"--window", "--headless"}, "--window and --headless exclude each other"},
             Case{{"--realtime"}, "--realtime needs --headless"},
             Case{{"--headless", "--geometry", "640x480"}, "--geometry needs --window or --setup"},
             Case{{"extra"}, "unexpected argument 'extra' (tesserium takes options only)"},
         }) {
        // A failure is reported at a line inside ExpectUsageError, which is the same for every
        // case; the trace adds the arguments that tell them apart.
        SCOPED_TRACE(testing::PrintToString(c.args));
        ExpectUsageError(dir_.Run(c.args), c.message);
    }
}

// A recording folder that cannot be written ends the run before it starts, with the exit
// code of a recording that cannot be written.
TEST_F(HostStartup, ARecordingFolderThatCannotBeWrittenEndsWith74)
{
    dir_.Write("afile", "");
    struct Case {
        std::string folder;
        std::string message;
    };
    // A regular file fails in two ways: named as the folder itself it gets the program's own
    // wording, and as a parent of the folder it gets the system's error text, hence the capital N.
    std::vector<Case> cases = {{"afile", "cannot record into afile: not a directory"},
                               {"afile/frames", "cannot record into afile/frames: Not a directory"}};
    // Root is not held back by permission bits, so for root the locked folder would be writable
    // and the case would not fail as expected.
    if (!RunningAsRoot()) {
        std::filesystem::create_directory(dir_ / "locked");
        // This replaces the mode with 0500: the folder can be listed and entered, but nothing can
        // be created in it.
        std::filesystem::permissions(dir_ / "locked",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        cases.push_back({"locked", "cannot record into locked: Permission denied"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const ProgramRun run = dir_.Run({"--headless", "--frames", "5", "--record", c.folder});
        EXPECT_EQ(run.exitCode, 74);
        EXPECT_EQ(run.out, "");
        // Unlike a usage error, this one has no hint about --help after it.
        EXPECT_EQ(run.err, "tesserium: " + c.message + "\n");
    }
}

TEST_F(HostStartup, HelpAndVersionGoToStandardOutput)
{
    for (const char* option : {"--help", "-h", "-help"}) {
        SCOPED_TRACE(option);
        const ProgramRun help = dir_.Run({option});
        EXPECT_EQ(help.exitCode, 0);
        // substr from 0 accepts output shorter than the prefix, so an empty output shows up as a
        // mismatch and not as an exception.
        EXPECT_EQ(help.out.substr(0, std::string(UsageFirstLine).size()), UsageFirstLine);
        EXPECT_EQ(help.err, "");
    }
    for (const char* option : {"--version", "-V"}) {
        SCOPED_TRACE(option);
        const ProgramRun version = dir_.Run({option});
        EXPECT_EQ(version.exitCode, 0);
        // The version is spelled out here and has to change together with the program's.
        EXPECT_EQ(version.out, "tesserium 2.1.0\n");
        EXPECT_EQ(version.err, "");
    }
}

TEST_F(HostStartup, WithoutADisplayTheDesktopHostNamesHeadlessAndExitsWith64)
{
    // SDL_VIDEODRIVER goes too, because it can select a driver that needs no display. The
    // variables stay unset for the rest of this test process.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) unsetenv(name);
    // No option at all must behave like --window. Only the first element names its type; the
    // list's element type is deduced from it.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--window"}}) {
        const ProgramRun run = dir_.Run(args);
        EXPECT_EQ(run.exitCode, 64);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err,
                  "tesserium: no display to show on (neither DISPLAY nor WAYLAND_DISPLAY is set); "
                  "use --headless to run without one\n");
    }
}

TEST_F(HostStartup, AnOldProcessorGetsTheMessageAndExitCode252)
{
    // 8086 is a valid value for --cpu, so this is no usage error: the refusal comes on standard
    // output with CR LF line ends.
    const ProgramRun run = dir_.Run({"--headless", "--cpu", "8086"});
    EXPECT_EQ(run.exitCode, 252);
    EXPECT_EQ(run.out, "This program requires a 80286 CPU or better.\r\n\r\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(HostStartup, FramesEndTheShowWithTheirKey)
{
    const ProgramRun run = dir_.Run({"--headless", "--frames", "5", "--record", "out"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(dir_.Frames("out"), 5);
}

TEST_F(HostStartup, AScriptedKeyEndsTheRun)
{
    dir_.Write("keys.txt", "# the start-up delay is over at 500 ms\n600 key x\n");
    // No frame limit is given, so the key alone can end each run. The second starts 10 ms before
    // midnight, so its clock passes into the next day before the key at 600 ms.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--headless", "--input", "keys.txt"},
          {"--headless", "--input", "keys.txt", "--time", "23:59:59.99"},
          {"--headless", "--input", "keys.txt", "--time", "00:00:00.00", "--adapter", "mono", "--no-mouse", "--no-xms",
           "--cpu", "286", "--heap-kb", "640"}}) {
        SCOPED_TRACE(testing::PrintToString(args));
        const ProgramRun run = dir_.Run(args);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(HostStartup, KeysDuringTheStartupDelayAreDiscarded)
{
    dir_.Write("early.txt", "100 key x\n");
    // With the key discarded, the frame limit has to end the run.
    const ProgramRun run = dir_.Run({"--headless", "--input", "early.txt", "--frames", "3", "--record", "out"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(dir_.Frames("out"), 3);  // the early key did not end the first frame
}

TEST_F(HostStartup, ASnapshotRecordsThePictureOnDisplay)
{
    dir_.Write("snap.txt", "# during the start-up delay\n100 snapshot\n150 snapshot\n700 key x\n");
    // The test creates neither out nor out/rec, so the program has to make both levels.
    const ProgramRun run = dir_.Run({"--headless", "--input", "snap.txt", "--record", "out/rec"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(CountRecorded(dir_ / "out/rec", "snapshot"), 2);
    const Picture snapshot = dir_.Snapshot("out/rec", 1);
    ASSERT_FALSE(snapshot.Empty()) << "not an 8-bit palette picture of 640x350";
    // The loop below indexes 16 entries, so a shorter palette must stop the test here.
    ASSERT_EQ(snapshot.palette.size(), 16u);
    // The start-up grey ramps in colours 1-7 and 8-14, black and the mode's white.
    constexpr uint8_t Greys[] = {12, 18, 22, 33, 40, 52, 63};
    for (int c = 0; c < 16; ++c) {
        SCOPED_TRACE(c);
        // Colours 1 and 8 both give index 0 and grey 12; colours 7 and 14 both give index 6 and
        // grey 63.
        const int grey = c == 0 ? 0 : c == 15 ? 63 : Greys[(c - 1) % 7];
        EXPECT_EQ(snapshot.palette[c].red, Expanded(grey));
        EXPECT_EQ(snapshot.palette[c].green, Expanded(grey));
        EXPECT_EQ(snapshot.palette[c].blue, Expanded(grey));
    }
    EXPECT_EQ(std::count(snapshot.pixels.begin(), snapshot.pixels.end(), 0), 640 * 350);  // a cleared screen
}

TEST_F(HostStartup, WithoutRecordingASnapshotWritesNothing)
{
    dir_.Write("snap.txt", "600 snapshot\n700 key x\n");
    const ProgramRun run = dir_.Run({"--headless", "--input", "snap.txt"});
    EXPECT_EQ(run.exitCode, 0);
    // A snapshot event without --record is ignored silently, not reported as an error.
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(dir_.Exists("snapshot-000001.png"));
}

TEST_F(HostStartup, TheRealClockWaitsInRealTime)
{
    dir_.Write("keys.txt", "800 key x\n");
    const ProgramRun run = dir_.Run({"--headless", "--realtime", "--input", "keys.txt"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Only a lower bound is checked, 10 ms under the key's 800 ms, so a slow machine cannot fail
    // it.
    EXPECT_GE(run.seconds, 0.79);
}

TEST_F(HostStartup, AStopRequestEndsARealTimeWaitPromptly)
{
    dir_.Write("late.txt", "30000 key x\n");
    RunOptions options;
    options.signalAfterMs = 700;  // after the start-up delay: the run is waiting for the key
    // Shorter than the script's 30 s, so a run that ignores the signal is reported as timed out
    // before its key could end it.
    options.timeoutMs = 20'000;
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        options.signal = signal;
        const ProgramRun run = dir_.Run({"--headless", "--realtime", "--input", "late.txt"}, options);
        EXPECT_FALSE(run.timedOut);
        // The shell's convention for signals: 143 for SIGTERM (15), 130 for SIGINT (2).
        EXPECT_EQ(run.exitCode, 128 + signal);
        EXPECT_LT(run.seconds, 5.0);  // not the 30 s of the script
    }
}

}  // namespace
