// The system's monotonic clock, for the hosts' own clocks and for bounding their waits.
#pragma once

#include <time.h>

#include <cstdint>

namespace host {

inline uint64_t MonotonicNanos()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000 + static_cast<uint64_t>(now.tv_nsec);
}

inline uint64_t MonotonicMicros() { return MonotonicNanos() / 1000; }

}  // namespace host
