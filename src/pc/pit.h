// The programmable interval timer: channel 0 (the timer interrupt's rate) and channel 2
// (the speaker's tone), programmed through the control word at 43h.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace pc {

class IoBus;

class Pit {
public:
    explicit Pit(IoBus& bus);  // claims 40h, 42h, 43h

    // Port 43h: channel in bits 7-6, access in bits 5-4 (3 = low byte then high byte).
    void Control(uint8_t value);
    // Ports 40h and 42h: a byte of the channel's divisor.
    void LoadChannel0(uint8_t value) { Load(0, value); }
    void LoadChannel2(uint8_t value) { Load(2, value); }

    // Called each time the channel's divisor has been written in full.
    void WhenLoaded(int channel, std::function<void()> loaded) { loaded_[channel] = std::move(loaded); }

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
    void Load(int channel, uint8_t value);

    uint16_t divisor_[3] = {0, 0, 0};
    Pending pending_[3];
    uint8_t control_ = 0;
    std::array<std::function<void()>, 3> loaded_;
};

}  // namespace pc
