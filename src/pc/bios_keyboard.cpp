/*
 * Answers keyboard service calls from the key buffer: 00h and 10h wait for a key and remove it,
 * 01h and 11h only peek.
 */
#include "pc/bios_keyboard.h"

#include "pc/clock.h"

namespace pc {

void BiosKeyboard::Service(Registers& r)
{
    switch (r.ah()) {
    case 0x00:
    case 0x10:
        while (buffer_.Empty()) clock_.Idle(0, true);
        r.ax = buffer_.Pop();
        break;
    case 0x01:
    case 0x11:
        clock_.PollTimer();
        clock_.PumpInput();
        if (buffer_.Empty()) {
            // Zero set means no key; ax then keeps the caller's value.
            r.SetZero(true);
        } else {
            r.SetZero(false);
            r.ax = buffer_.Peek();
        }
        break;
    default: break;
    }
}

}  // namespace pc
