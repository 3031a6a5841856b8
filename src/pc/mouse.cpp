/*
 * Keeps a cursor position and a button mask that host input changes and the interrupt service
 * reports or sets.
 */
#include "pc/mouse.h"

#include <algorithm>

#include "pc/clock.h"

namespace pc {

void MouseDriver::Service(Registers& r)
{
    if (!installed_) return;
    switch (r.ax) {
    case 0x0000:
        r.ax = 0xFFFF;
        r.bx = 3;
        break;
    case 0x0003:
        // Must precede the reads below, since waiting host events may still change position and
        // buttons.
        clock_.PumpInput();
        r.bx = buttons_;
        r.cx = static_cast<uint16_t>(x_);
        r.dx = static_cast<uint16_t>(y_);
        break;
    case 0x0004:
        // CX is read as signed: FFFFh is -1 and becomes 0, not 639.
        x_ = static_cast<int16_t>(std::clamp<int>(static_cast<int16_t>(r.cx), 0, 639));
        y_ = static_cast<int16_t>(std::clamp<int>(static_cast<int16_t>(r.dx), 0, 349));
        break;
    default: break;
    }
}

void MouseDriver::Move(int32_t dx, int32_t dy)
{
    if (!installed_) return;
    x_ = static_cast<int16_t>(std::clamp<int32_t>(x_ + dx, 0, 639));
    y_ = static_cast<int16_t>(std::clamp<int32_t>(y_ + dy, 0, 349));
}

void MouseDriver::Press(uint8_t button)
{
    // Button 3 sets bit 2, value 4.
    if (installed_ && button >= 1 && button <= 3) buttons_ |= static_cast<uint8_t>(1u << (button - 1));
}

void MouseDriver::Release(uint8_t button)
{
    if (installed_ && button >= 1 && button <= 3) buttons_ &= static_cast<uint8_t>(~(1u << (button - 1)));
}

}  // namespace pc
