// The exit-procedure chain and the end of the process: Terminate, and the stop that a
// signal requests.
#pragma once

#include "host/host.h"
#include "pc/registers.h"

namespace pc {

class ExitChain {
public:
    explicit ExitChain(host::Host& host) : host_(host) {}

    // The chain's head: the procedure that runs first.
    FarProc Head() const { return head_; }
    void SetHead(FarProc proc) { head_ = proc; }

    // Runs what is left of the chain, each procedure removed before it runs, so that it
    // may put the previous one back; safe to call again (the chain is empty then).
    void Run();
    // Runs the chain, shuts the host down (once) and has it end the process with exitCode.
    [[noreturn]] void Terminate(int exitCode);

    // A stop requested from outside (a signal): the next idle step terminates with code
    // (0 to 255).
    void RequestStop(int exitCode) { stopCode_ = exitCode; }
    bool StopPending() const { return stopCode_ >= 0; }
    int StopCode() const { return stopCode_; }

private:
    host::Host& host_;
    FarProc head_{};
    int stopCode_ = -1;  // none requested
    bool terminating_ = false;
};

}  // namespace pc
