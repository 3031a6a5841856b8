/*
 * Installs process-wide handlers that end in EndNow, which runs the machine's exit chain and
 * leaves with 128 plus a POSIX signal number.
 */
#include "hosts/windows/exit_guard.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <exception>

namespace host {

namespace {

pc::Machine* guarded = nullptr;
std::atomic<bool> chainStarted{false};

[[noreturn]] void EndNow(int code)
{
    // The exchange lets one caller start the chain; a fault inside the chain comes back here,
    // skips it and goes on to the exit.
    if (!chainStarted.exchange(true)) guarded->RunExitChain();
    std::fflush(nullptr);
    ExitProcess(static_cast<UINT>(code));
}

LONG WINAPI OnUnhandled(EXCEPTION_POINTERS* exception)
{
    switch (exception->ExceptionRecord->ExceptionCode) {
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION: EndNow(128 + 8);
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION: EndNow(128 + 4);
    default: EndNow(128 + 11);
    }
}

void OnTerminate() { EndNow(128 + 6); }

}  // namespace

void GuardWindowsProcess(pc::Machine& machine)
{
    // Set before the handlers, which use this pointer; the machine must outlive them.
    guarded = &machine;
    SetUnhandledExceptionFilter(&OnUnhandled);
    std::set_terminate(&OnTerminate);
}

}  // namespace host
