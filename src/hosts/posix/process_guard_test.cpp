#include "hosts/posix/process_guard.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/pc.h"
#include "support/null_host.h"

namespace {

int reportFd = -1;

// The test host, but its process end is a real one.
class ExitingHost final : public host::NullHost {
public:
    void EndProcess(int exitCode) override
    {
        std::fflush(nullptr);
        std::exit(exitCode);
    }
};

// An exit procedure that reports each run on a pipe.
void ReportingExitProc(void*, Registers&)
{
    const char mark = 'X';
    (void)!write(reportFd, &mark, 1);
}

struct Outcome {
    int exitCode = -1;
    std::string reports;
};

// What a child does before its machine is guarded: as main does, it takes the signals
// first, then `early` runs while the host would start.
struct Start {
    std::function<void()> early = [] {};
    host::GuardOptions options{};
    std::vector<int> ignored{};  // signals the child starts with ignored
};

// Runs `end` in a child process on a guarded machine whose exit chain reports each run.
Outcome RunChild(const std::function<void(pc::Machine&)>& end, const Start& start = {})
{
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        reportFd = fds[1];
        for (const int signal : start.ignored) std::signal(signal, SIG_IGN);
        host::GuardFromStart();
        start.early();
        ExitingHost host;
        pc::Machine machine(host, pc::MachineConfig{});
        pc::Bind(&machine);
        host::GuardProcess(machine, start.options);
        SetExitProc(FarProc{&ReportingExitProc, nullptr});
        // Outside the test framework's own catch, as in the program's main.
        [&]() noexcept { end(machine); }();
        _exit(99);  // the end returned: not what any case expects
    }
    close(fds[1]);
    Outcome outcome;
    char buffer[16];
    ssize_t got;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0) outcome.reports.append(buffer, got);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    return outcome;
}

}  // namespace

TEST(ProcessGuard, RunsTheExitChainOnceOnEveryEnd)
{
    struct Case {
        const char* name;
        std::function<void(pc::Machine&)> end;
        int exitCode;
    };
    const Case cases[] = {
        {"halt", [](pc::Machine&) { Halt(3); }, 3},
        {"uncaught exception", [](pc::Machine&) { throw std::runtime_error("boom"); }, 128 + SIGABRT},
        {"SIGSEGV", [](pc::Machine&) { raise(SIGSEGV); }, 128 + SIGSEGV},
        {"SIGFPE", [](pc::Machine&) { raise(SIGFPE); }, 128 + SIGFPE},
        {"SIGTERM while idling",
         [](pc::Machine&) {
             raise(SIGTERM);
             for (;;) Idle();
         },
         128 + SIGTERM},
        {"SIGINT while idling",
         [](pc::Machine&) {
             raise(SIGINT);
             for (;;) Idle();
         },
         128 + SIGINT},
        {"SIGHUP while busy (taken from the handler)",
         [](pc::Machine&) {
             raise(SIGHUP);
             for (;;) pause();
         },
         128 + SIGHUP},
        {"an exit procedure that halts again",
         [](pc::Machine& m) {
             // The halting procedure runs first and puts the reporting one back.
             m.SetExitProc(FarProc{[](void*, Registers&) {
                                       SetExitProc(FarProc{&ReportingExitProc, nullptr});
                                       Halt(7);
                                   },
                                   nullptr});
             Halt(1);
         },
         7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = RunChild(c.end);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_EQ(outcome.reports, "X");
    }
}

// A stop requested while the host starts waits for the machine, whose first idle step ends
// the run through the exit chain (unless the program ends by itself before it idles); a
// process that ends before the machine is guarded ends with the request's code, and a
// second request ends it at once.
TEST(ProcessGuard, AStopBeforeTheMachineIsGuardedKeepsTheContract)
{
    const auto idle = [](pc::Machine&) {
        for (;;) Idle();
    };
    const auto halt = [](pc::Machine&) { Halt(5); };
    struct Case {
        const char* name;
        Start start;
        std::function<void(pc::Machine&)> end;
        int exitCode;
        std::string reports;
    };
    const Case cases[] = {
        {"SIGTERM", {.early = [] { raise(SIGTERM); }}, idle, 128 + SIGTERM, "X"},
        {"SIGHUP, then the program ends by itself first", {.early = [] { raise(SIGHUP); }}, halt, 5, "X"},
        {"SIGTERM where it is the normal end",
         {.early = [] { raise(SIGTERM); }, .options = {.termEndsNormally = true}},
         idle,
         0,
         "X"},
        {"SIGTERM where it is the normal end, the mode known before the host starts",
         {.early =
              [] {
                  host::SetGuardOptions({.termEndsNormally = true});
                  raise(SIGTERM);
                  raise(SIGTERM);
              },
          .options = {.termEndsNormally = true}},
         idle,
         0,
         ""},
        {"SIGINT, then the start fails",
         {.early =
              [] {
                  raise(SIGINT);
                  std::exit(64);
              }},
         idle,
         128 + SIGINT,
         ""},
        {"SIGHUP while the host start never ends",
         {.early =
              [] {
                  raise(SIGHUP);
                  for (;;) pause();
              }},
         idle,
         128 + SIGHUP,
         ""},
        {"two requests while the host starts",
         {.early =
              [] {
                  raise(SIGINT);
                  raise(SIGTERM);
              }},
         idle,
         128 + SIGINT,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = RunChild(c.end, c.start);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_EQ(outcome.reports, c.reports);
    }
}

// Started with a stop signal ignored, the process keeps it ignored; the others still stop it.
TEST(ProcessGuard, ASignalIgnoredAtStartStaysIgnored)
{
    const Outcome outcome = RunChild(
        [](pc::Machine&) {
            raise(SIGINT);
            raise(SIGHUP);
            raise(SIGTERM);
            for (;;) Idle();
        },
        {.ignored = {SIGINT, SIGHUP}});
    EXPECT_EQ(outcome.exitCode, 128 + SIGTERM);
    EXPECT_EQ(outcome.reports, "X");
}
