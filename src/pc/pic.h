// The interrupt controller, as far as the program reaches it: the end-of-interrupt
// commands, counted.
#pragma once

#include <cstdint>

namespace pc {

class IoBus;

class Pic {
public:
    explicit Pic(IoBus& bus);  // claims 20h

    // Port 20h: 20h is the non-specific end of interrupt; other commands mean nothing here.
    void Command(uint8_t value)
    {
        if (value == 0x20) EndOfInterrupt();
    }
    // What a handler of the BIOS sends when it is done.
    void EndOfInterrupt() { ++endOfInterruptCount_; }
    uint32_t EndOfInterruptCount() const { return endOfInterruptCount_; }

private:
    uint32_t endOfInterruptCount_ = 0;
};

}  // namespace pc
