// The BIOS keyboard buffer: 15 keystrokes, each a character code and a scan code.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

class KeyboardBuffer {
public:
    static constexpr int Capacity = 15;

    // Returns false (the keystroke is lost, as the BIOS beeps) when the buffer is full.
    bool Push(uint8_t ascii, uint8_t scan)
    {
        if (count_ == Capacity) return false;
        keys_[(head_ + count_) % Capacity] = static_cast<uint16_t>(scan << 8 | ascii);
        ++count_;
        return true;
    }
    bool Empty() const { return count_ == 0; }
    int Count() const { return count_; }
    // The next keystroke as INT 16h returns it in AX: scan code high, character low.
    uint16_t Peek() const { return keys_[head_]; }
    uint16_t Pop()
    {
        const uint16_t key = keys_[head_];
        head_ = (head_ + 1) % Capacity;
        --count_;
        return key;
    }
    void Clear() { head_ = count_ = 0; }

private:
    std::array<uint16_t, Capacity> keys_{};
    int head_ = 0;
    int count_ = 0;
};

}  // namespace pc
