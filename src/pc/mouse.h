// The mouse driver, INT 33h, in the coordinates of the 640x350 mode: reset (AX=0000h),
// position and buttons (AX=0003h), move the cursor (AX=0004h). Without a driver
// installed every call leaves the registers as they were, and input moves nothing.
#pragma once

#include <cstdint>

#include "pc/registers.h"

namespace pc {

class Clock;

class MouseDriver {
public:
    MouseDriver(bool installed, Clock& clock) : installed_(installed), clock_(clock) {}

    // AX=0000h: AX FFFFh (installed), BX 3 buttons.
    // AX=0003h: takes the host's input, then BX the buttons (bit 0 left, 1 right,
    // 2 middle), CX x 0..639, DX y 0..349.
    // AX=0004h: the position becomes CX, DX, each held to the screen.
    void Service(Registers& r);

    // The host's input: relative motion, held to the screen; button 1 left, 2 right,
    // 3 middle (others are ignored).
    void Move(int32_t dx, int32_t dy);
    void Press(uint8_t button);
    void Release(uint8_t button);

    int16_t X() const { return x_; }
    int16_t Y() const { return y_; }
    uint8_t Buttons() const { return buttons_; }

private:
    bool installed_;
    Clock& clock_;
    int16_t x_ = 0;
    int16_t y_ = 0;
    uint8_t buttons_ = 0;
};

}  // namespace pc
