#include "hosts/posix/process_guard.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace host {

namespace {

constexpr int StopSignals[] = {SIGTERM, SIGINT, SIGHUP};

pc::Machine* volatile guarded = nullptr;
volatile std::sig_atomic_t chainStarted = 0;
volatile std::sig_atomic_t termEndsNormally = 0;
volatile std::sig_atomic_t earlySignal = 0;  // a stop requested before a machine was guarded
bool taken = false;
int stopPipe[2] = {-1, -1};  // written once a stop is requested

// Wakes a wait that reads the stop descriptor: one byte, never blocking the handler.
void WakeStopReader()
{
    if (stopPipe[1] < 0) return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(stopPipe[1], &byte, 1);
}

int StopExitCode(int signal) { return signal == SIGTERM && termEndsNormally ? 0 : 128 + signal; }

[[noreturn]] void EndNow(int code)
{
    pc::Machine* machine = guarded;
    if (machine != nullptr && !chainStarted) {
        chainStarted = 1;
        machine->RunExitChain();
    }
    _exit(code);
}

void OnFatal(int signal) { EndNow(128 + signal); }

void OnStop(int signal)
{
    pc::Machine* machine = guarded;
    if (machine == nullptr) {
        if (earlySignal != 0) EndNow(StopExitCode(earlySignal));
        earlySignal = signal;
        alarm(1);  // the host's start-up reaches GuardProcess well within this
        return;
    }
    if (machine->StopPending()) EndNow(machine->StopCode());
    machine->RequestStop(StopExitCode(signal));
    WakeStopReader();
    alarm(1);  // the main line takes the request at its next idle step, well within this
}

void OnAlarm(int)
{
    pc::Machine* machine = guarded;
    if (machine == nullptr && earlySignal != 0) EndNow(StopExitCode(earlySignal));
    if (machine != nullptr && machine->StopPending()) EndNow(machine->StopCode());
}

void OnTerminate() { EndNow(128 + SIGABRT); }

// A process that ends before any machine took the request still ends as the request says.
void AtExit()
{
    if (guarded == nullptr && earlySignal != 0) {
        std::fflush(nullptr);
        _exit(StopExitCode(earlySignal));
    }
}

void Install(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a sleep returns early and the idle step sees the stop
    sigaction(signal, &action, nullptr);
}

bool IgnoredAtStart(int signal)
{
    struct sigaction old {};
    return sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
}

// The stop signals, held off while the guard changes hands.
sigset_t StopSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : StopSignals) sigaddset(&set, signal);
    sigaddset(&set, SIGALRM);
    return set;
}

}  // namespace

void EndThisProcess(int exitCode)
{
    std::fflush(nullptr);
    std::exit(exitCode);
}

void GuardFromStart()
{
    if (taken) return;
    taken = true;
    for (const int signal : {SIGSEGV, SIGFPE, SIGBUS, SIGILL}) Install(signal, &OnFatal);
    for (const int signal : StopSignals) {
        if (!IgnoredAtStart(signal)) Install(signal, &OnStop);
    }
    Install(SIGALRM, &OnAlarm);
    std::set_terminate(&OnTerminate);
    std::atexit(&AtExit);
    if (pipe(stopPipe) == 0) {
        for (const int end : stopPipe) {
            fcntl(end, F_SETFD, FD_CLOEXEC);
            fcntl(end, F_SETFL, O_NONBLOCK);  // a full pipe never blocks the handler
        }
    }
}

void SetGuardOptions(const GuardOptions& options) { termEndsNormally = options.termEndsNormally ? 1 : 0; }

void GuardProcess(pc::Machine& machine, const GuardOptions& options)
{
    GuardFromStart();
    const sigset_t stops = StopSet();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &stops, &before);
    SetGuardOptions(options);
    guarded = &machine;
    if (earlySignal != 0) {
        machine.RequestStop(StopExitCode(earlySignal));
        WakeStopReader();
        alarm(1);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

int StopRequestDescriptor() { return stopPipe[0]; }

}  // namespace host
