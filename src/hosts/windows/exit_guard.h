// Ties the exit chain to the end of the process on Windows: a fatal run-time error (an
// exception that nothing handles: an access violation, a division by zero, an uncaught C++
// exception) runs the chain at once and ends the process, with the codes of the POSIX hosts
// (139 an access violation, 136 an arithmetic fault, 132 an illegal instruction, 134 an
// uncaught C++ exception).
#pragma once

#include "pc/machine.h"

namespace host {

void GuardWindowsProcess(pc::Machine& machine);

}  // namespace host
