// Ties the exit chain to the end of the process: a fatal run-time error (SIGSEGV, SIGFPE,
// SIGBUS, SIGILL, an uncaught exception) runs the chain at once and ends the process; a
// request to stop (SIGTERM, SIGINT, SIGHUP) makes the machine's next idle step terminate,
// and a second request, or one that the main line does not take within a second, ends it
// from the handler. Either way the chain runs exactly once and the process ends with
// 128 + the signal number (134 for an uncaught exception).
#pragma once

#include "pc/machine.h"

namespace host {

struct GuardOptions {
    // SIGTERM is the normal end (exit 0): a screen-saver daemon ends its hack that way.
    bool termEndsNormally = false;
};

void GuardProcess(pc::Machine& machine, const GuardOptions& options = {});

// A descriptor that becomes readable when a stop is requested, for a host's wait to watch
// beside its own (a signal that arrives just before the wait begins still ends it); -1
// before GuardProcess.
int StopRequestDescriptor();

// Ends the process with exitCode, its standard streams flushed: what a host's EndProcess
// does on a POSIX system.
[[noreturn]] void EndThisProcess(int exitCode);

}  // namespace host
