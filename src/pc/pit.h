// The programmable interval timer: channel 0 (the timer interrupt's rate) and channel 2
// (the speaker's tone), programmed through the control word at 43h.
#pragma once

#include <cstdint>

namespace pc {

class Pit {
public:
    // Port 43h: channel in bits 7-6, access in bits 5-4 (3 = low byte then high byte).
    void Control(uint8_t value);
    // Port 40h or 42h. Returns true when the channel's divisor was just completed.
    bool Data(int channel, uint8_t value);

    // Divisor as the channel counts it: 0 stands for 65536.
    uint32_t Divisor(int channel) const { return divisor_[channel] == 0 ? 65536u : divisor_[channel]; }
    uint16_t RawDivisor(int channel) const { return divisor_[channel]; }
    uint8_t LastControl() const { return control_; }

private:
    struct Pending {
        uint8_t access = 3;
        bool highNext = false;
        uint8_t low = 0;
    };
    uint16_t divisor_[3] = {0, 0, 0};
    Pending pending_[3];
    uint8_t control_ = 0;
};

}  // namespace pc
