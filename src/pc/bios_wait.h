// The BIOS wait, INT 15h AH=86h.
#pragma once

#include <cstdint>

#include "host/host.h"
#include "pc/registers.h"

namespace pc {

class Clock;

class BiosWait {
public:
    BiosWait(host::Host& host, Clock& clock) : host_(host), clock_(clock) {}

    // AH=86h: waits CX:DX microseconds, idling, then CF clear. Any other function: CF
    // set and AH=86h (not supported).
    void Service(Registers& r);

    // The length of the last wait asked for.
    uint64_t LastWaitMicros() const { return lastWaitMicros_; }

private:
    host::Host& host_;
    Clock& clock_;
    uint64_t lastWaitMicros_ = 0;
};

}  // namespace pc
