#include "pc/pit.h"

namespace pc {

void Pit::Control(uint8_t value)
{
    control_ = value;
    const int channel = value >> 6;
    if (channel > 2) return;           // read-back command: not used
    const uint8_t access = (value >> 4) & 3;
    if (access == 0) return;           // counter latch: not used
    pending_[channel] = Pending{access, false, 0};
}

bool Pit::Data(int channel, uint8_t value)
{
    Pending& p = pending_[channel];
    switch (p.access) {
    case 1:
        divisor_[channel] = value;
        return true;
    case 2:
        divisor_[channel] = static_cast<uint16_t>(value << 8);
        return true;
    default:
        if (!p.highNext) {
            p.low = value;
            p.highNext = true;
            return false;
        }
        p.highNext = false;
        divisor_[channel] = static_cast<uint16_t>(p.low | (value << 8));
        return true;
    }
}

}  // namespace pc
