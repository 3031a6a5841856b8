// Ties the exit chain to the end of the process, from the first instant of main to its
// last: a fatal run-time error (SIGSEGV, SIGFPE, SIGBUS, SIGILL, an uncaught exception)
// runs the chain at once and ends the process; a request to stop (SIGTERM, SIGINT, SIGHUP)
// makes the machine's next idle step terminate, and a second request, or one that the main
// line does not take within a second, ends it from the handler. Either way the chain runs
// exactly once and the process ends with 128 + the signal number (134 for an uncaught
// exception), or 0 for SIGTERM where that is the normal end.
//
// A request that comes before the machine is guarded (while the host starts) waits for it:
// the machine's first idle step then terminates. A process that ends before that ends with
// the request's code, and so does one whose machine is not guarded within a second, or
// that gets a second request, from the handler (no exit procedure is in place yet). A
// stop signal that the process was started with ignored (nohup, a shell's background job)
// stays ignored.
#pragma once

#include "pc/machine.h"

namespace host {

struct GuardOptions {
    // SIGTERM is the normal end (exit 0): a screen-saver daemon ends its hack that way.
    bool termEndsNormally = false;
};

// Takes the signals; the first thing main does. Calling it again changes nothing.
void GuardFromStart();

// The exit codes of the stop requests, as soon as the host's mode is known.
void SetGuardOptions(const GuardOptions& options);

// Guards machine from now on (taking the signals first if GuardFromStart has not), with
// options as SetGuardOptions sets them; a stop requested before is passed on to it.
void GuardProcess(pc::Machine& machine, const GuardOptions& options = {});

// A descriptor that becomes readable when a stop is requested, for a host's wait to watch
// beside its own (a signal that arrives just before the wait begins still ends it); -1
// before GuardProcess.
int StopRequestDescriptor();

// Ends the process with exitCode, its standard streams flushed: what a host's EndProcess
// does on a POSIX system.
[[noreturn]] void EndThisProcess(int exitCode);

}  // namespace host
