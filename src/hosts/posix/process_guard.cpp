#include "hosts/posix/process_guard.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace host {

namespace {

pc::Machine* guarded = nullptr;
volatile std::sig_atomic_t chainStarted = 0;
bool termEndsNormally = false;
int stopPipe[2] = {-1, -1};  // written once a stop is requested

int StopExitCode(int signal) { return signal == SIGTERM && termEndsNormally ? 0 : 128 + signal; }

[[noreturn]] void EndNow(int code)
{
    if (!chainStarted) {
        chainStarted = 1;
        guarded->RunExitChain();
    }
    _exit(code);
}

void OnFatal(int signal) { EndNow(128 + signal); }

void OnStop(int signal)
{
    if (guarded->StopPending()) EndNow(guarded->StopCode());
    guarded->RequestStop(StopExitCode(signal));
    if (stopPipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(stopPipe[1], &byte, 1);
    }
    alarm(1);  // the main line takes the request at its next idle step, well within this
}

void OnAlarm(int)
{
    if (guarded->StopPending()) EndNow(guarded->StopCode());
}

void OnTerminate() { EndNow(128 + SIGABRT); }

void Install(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a sleep returns early and the idle step sees the stop
    sigaction(signal, &action, nullptr);
}

}  // namespace

void EndThisProcess(int exitCode)
{
    std::fflush(nullptr);
    std::exit(exitCode);
}

void GuardProcess(pc::Machine& machine, const GuardOptions& options)
{
    guarded = &machine;
    termEndsNormally = options.termEndsNormally;
    for (int signal : {SIGSEGV, SIGFPE, SIGBUS, SIGILL}) Install(signal, &OnFatal);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) Install(signal, &OnStop);
    Install(SIGALRM, &OnAlarm);
    std::set_terminate(&OnTerminate);
    if (stopPipe[0] < 0 && pipe(stopPipe) == 0) {
        for (const int end : stopPipe) {
            fcntl(end, F_SETFD, FD_CLOEXEC);
            fcntl(end, F_SETFL, O_NONBLOCK);  // a full pipe never blocks the handler
        }
    }
}

int StopRequestDescriptor() { return stopPipe[0]; }

}  // namespace host
