// The keyboard BIOS, INT 16h, over its buffer of 15 keystrokes.
#pragma once

#include "pc/keyboard_buffer.h"
#include "pc/registers.h"

namespace pc {

class Clock;

class BiosKeyboard {
public:
    explicit BiosKeyboard(Clock& clock) : clock_(clock) {}

    // AH=00h/10h: waits, idling, until a keystroke comes, and takes it: AX = scan code
    // high, character low.
    // AH=01h/11h: delivers due ticks and the host's input, then ZF set when the buffer is
    // empty, else ZF clear and AX the next keystroke, left in the buffer.
    // Other functions leave the registers as they were.
    void Service(Registers& r);

    KeyboardBuffer& Buffer() { return buffer_; }

private:
    Clock& clock_;
    KeyboardBuffer buffer_;
};

}  // namespace pc
