// The process's own file system and standard streams, through POSIX calls.
#pragma once

#include "host/host_files.h"

namespace host {

// The one instance for the whole process.
HostFiles& PosixFiles();

}  // namespace host
