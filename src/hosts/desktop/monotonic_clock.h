// The time of the system's monotonic clock, for bounding the desktop host's own waits.
#pragma once

#include <time.h>

#include <cstdint>

namespace host {

inline uint64_t MonotonicMicros()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1'000'000 + static_cast<uint64_t>(now.tv_nsec) / 1000;
}

}  // namespace host
