#include "pc/exit_chain.h"

#include <cstdlib>

namespace pc {

void ExitChain::Run()
{
    while (head_) {
        const FarProc proc = head_;
        head_ = FarProc{};
        Registers r{};
        proc.function(proc.context, r);
    }
}

void ExitChain::Terminate(int exitCode)
{
    // A Halt from inside an exit procedure lands here again: the chain goes on where the
    // outer run left off, and the last code given is the process's.
    Run();
    if (!terminating_) {
        terminating_ = true;
        host_.Shutdown(exitCode);
    }
    host_.EndProcess(exitCode);
    std::abort();  // a process end that returned
}

}  // namespace pc
