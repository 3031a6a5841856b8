// Stop signals at any moment of a run of the real binary: while the host starts, while the
// show runs, on the headless host, in a desktop window and as a screen-saver hack. Every
// run ends through the exit chain with the documented code, never by the signal itself.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "e2e/desktop_session.h"
#include "e2e/program_folder.h"

namespace {

using desktop::Child;
using desktop::Clock;
using desktop::SleepMs;

// A signal mask of process pid from its status ("SigCgt", "SigPnd", ...); 0 when unknown.
uint64_t SignalMask(pid_t pid, const std::string& name)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name + ":", 0) == 0) return std::stoull(line.substr(name.size() + 1), nullptr, 16);
    }
    return 0;
}

// Whether the process pid runs the program and catches `signal`: its handler is installed.
bool Catches(pid_t pid, int signal)
{
    std::error_code error;
    const std::string exe = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    if (error || std::filesystem::path(exe).filename() != "tesserium") return false;  // not yet the program
    return (SignalMask(pid, "SigCgt") >> (signal - 1)) & 1;
}

// Waits until the child catches SIGALRM, the last signal its guard takes: its main has
// taken the signals. False when it ended or did not within the bound.
bool WaitUntilGuarded(Child& child, int timeoutMs = 30'000)
{
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < until && child.Running()) {
        if (Catches(child.Pid(), SIGALRM)) return true;
        SleepMs(1);
    }
    return false;
}

// The exit code that a stop signal gives: 0 for SIGTERM to a hack, else 128 + the signal.
int StopCode(int signal, bool hack) { return signal == SIGTERM && hack ? 0 : 128 + signal; }

void ExpectEndedBy(Child& child, int code, const std::string& err)
{
    const std::optional<int> ended = child.Wait(30'000);
    ASSERT_TRUE(ended.has_value()) << "still running long after the signal";
    EXPECT_FALSE(child.Signalled()) << "ended by the signal itself";
    EXPECT_EQ(*ended, code) << err;
}

// A signal while the host is still starting (here: waiting to open its input script, a
// FIFO nobody writes) is taken and ends the run with its code.
TEST(Signals, ASignalWhileTheHostStartsEndsTheRunWithItsCode)
{
    ProgramFolder dir;
    ASSERT_EQ(::mkfifo((dir / "script").c_str(), 0600), 0);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        Child program;
        program.Start({dir.Program(), "--headless", "--input", "script"}, dir.Path(), {}, "/dev/null", dir / "err.txt");
        ASSERT_TRUE(WaitUntilGuarded(program)) << "the signals were not taken while the host started";
        program.Signal(signal);
        ExpectEndedBy(program, 128 + signal, dir.Read("err.txt"));
    }
}

// Started with SIGINT and SIGHUP ignored (nohup, a background job), the run keeps them
// ignored; SIGTERM still ends it.
TEST(Signals, SignalsIgnoredAtStartStayIgnored)
{
    ProgramFolder dir;
    Child program;
    const auto oldInt = std::signal(SIGINT, SIG_IGN);
    const auto oldHup = std::signal(SIGHUP, SIG_IGN);
    program.Start({dir.Program(), "--headless", "--realtime"}, dir.Path());
    std::signal(SIGINT, oldInt);
    std::signal(SIGHUP, oldHup);
    ASSERT_TRUE(WaitUntilGuarded(program));
    program.Signal(SIGHUP);
    program.Signal(SIGINT);
    // A caught signal stays pending until its handler runs (which would end the run); an
    // ignored one is dropped at once. SIGTERM follows once none is pending.
    for (int look = 0; look < 30'000 && program.Running(); ++look) {
        if ((SignalMask(program.Pid(), "SigPnd") | SignalMask(program.Pid(), "ShdPnd")) == 0) break;
        SleepMs(1);
    }
    program.Signal(SIGTERM);
    ExpectEndedBy(program, 128 + SIGTERM, "");
}

// SIGTERM, SIGINT and SIGHUP at random moments of the first two seconds of a run, in each
// of the program's modes. A moment counts from the start of the process, but a signal is
// sent no earlier than the program's main has taken the signals (before that the process
// is still being loaded). TESSERIUM_SIGNAL_ROUNDS (rounds of the three signals, 4 unless
// set) and TESSERIUM_SIGNAL_SEED make a longer or another campaign (bench/signal_campaign.sh).
class SignalCampaign : public desktop::DesktopRun {
protected:
    void SetUp() override {}

    static int FromEnvironment(const char* name, int otherwise)
    {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0' ? std::atoi(value) : otherwise;
    }

    void Campaign(const std::vector<std::string>& args, bool hack, unsigned seed)
    {
        seed += static_cast<unsigned>(FromEnvironment("TESSERIUM_SIGNAL_SEED", 0));
        const int rounds = FromEnvironment("TESSERIUM_SIGNAL_ROUNDS", 4);
        std::mt19937 random(seed);
        std::cout << "[ CAMPAIGN ] seed " << seed << ", " << rounds << " rounds\n";
        const std::string program = session_.Install("");
        for (int round = 0; round < rounds; ++round) {
            for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
                const int momentMs = static_cast<int>(random() % 2001);
                SCOPED_TRACE(testing::Message() << "signal " << signal << " at " << momentMs << " ms");
                Child child;
                session_.Launch(child, args);
                const Clock::time_point start = Clock::now();
                ASSERT_TRUE(WaitUntilGuarded(child)) << session_.Err();
                const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
                if (waited.count() < momentMs) SleepMs(momentMs - static_cast<int>(waited.count()));
                child.Signal(signal);
                ExpectEndedBy(child, StopCode(signal, hack), session_.Err());
            }
        }
    }

    void StartDesktop()
    {
        const std::string missing = desktop::Session::Missing();
        if (!missing.empty()) GTEST_SKIP() << "not installed:" << missing << " (make test installs them)";
        session_.Start();
    }
};

TEST_F(SignalCampaign, Headless) { Campaign({"--headless"}, false, 1901); }

TEST_F(SignalCampaign, DesktopWindow)
{
    StartDesktop();
    if (IsSkipped() || HasFatalFailure()) return;
    Campaign({"--window"}, false, 1902);
}

TEST_F(SignalCampaign, HackMode)
{
    StartDesktop();
    if (IsSkipped() || HasFatalFailure()) return;
    Campaign({"--root"}, true, 1903);
}

}  // namespace
