// The video BIOS, INT 10h: set mode (AH=00h), select the displayed page (AH=05h), get
// mode (AH=0Fh), read the display combination code (AX=1A00h). Other functions leave
// the registers as they were.
#pragma once

#include <cstdint>

#include "pc/registers.h"

namespace pc {

class Dac;
class Ega;
class Monitor;

class BiosVideo {
public:
    // displayCode: what AX=1A00h reports in BL (08h colour VGA, 04h EGA, 07h mono VGA).
    BiosVideo(Ega& ega, Dac& dac, Monitor& monitor, uint8_t displayCode);

    // AH=00h: mode AL & 7Fh (03h text, 10h graphics); memory is cleared unless AL bit 7
    // is set; registers, colour map and palette go to the mode's standard values and
    // page 0 is shown.
    // AH=05h: page AL & 1 is displayed, and the host is shown it.
    // AH=0Fh: AL the mode, AH 80 columns, BH the displayed page.
    // AX=1A00h: AL 1Ah, BL the display combination code, BH 0 (no alternate display).
    void Service(Registers& r);

    uint8_t Mode() const { return mode_; }
    uint8_t DisplayedPage() const { return displayedPage_; }

private:
    void SetMode(uint8_t mode, bool clear);

    Ega& ega_;
    Dac& dac_;
    Monitor& monitor_;
    uint8_t displayCode_;
    uint8_t mode_ = 0x03;
    uint8_t displayedPage_ = 0;
};

}  // namespace pc
