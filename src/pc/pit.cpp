/*
 * Receives the timer chip's port writes: a control word chooses how a channel's divisor arrives,
 * and the data writes then assemble it.
 */
#include "pc/pit.h"

#include "pc/io_bus.h"

namespace pc {

Pit::Pit(IoBus& bus)
{
    bus.Claim<nullptr, &Pit::LoadChannel0>(Port::PitChannel0, *this);
    bus.Claim<nullptr, &Pit::LoadChannel2>(Port::PitChannel2, *this);
    bus.Claim<nullptr, &Pit::Control>(Port::PitControl, *this);
}

void Pit::Control(uint8_t value)
{
    control_ = value;
    const int channel = value >> 6;
    if (channel > 2) return;  // read-back command: not used
    const uint8_t access = (value >> 4) & 3;
    if (access == 0) return;  // counter latch: not used
    // Forgets a low byte still waiting for its high byte.
    pending_[channel] = Pending{access, false, 0};
}

void Pit::Load(int channel, uint8_t value)
{
    Pending& p = pending_[channel];
    switch (p.access) {
    case 1: divisor_[channel] = value; break;
    case 2: divisor_[channel] = static_cast<uint16_t>(value << 8); break;
    default:
        if (!p.highNext) {
            // Held back until the high byte comes: 1193 is 04A9h, sent as A9h, then 04h.
            p.low = value;
            p.highNext = true;
            return;
        }
        p.highNext = false;
        divisor_[channel] = static_cast<uint16_t>(p.low | (value << 8));
        break;
    }
    // Reached only with a complete divisor.
    if (loaded_[channel]) loaded_[channel]();
}

}  // namespace pc
