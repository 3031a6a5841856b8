/*
 * Answers INT 10h by keeping the mode and displayed page itself and passing the rest on to the
 * adapter, DAC and monitor, which it holds by reference and which must outlive it.
 */
#include "pc/bios_video.h"

#include "pc/dac.h"
#include "pc/ega.h"
#include "pc/monitor.h"

namespace pc {

BiosVideo::BiosVideo(Ega& ega, Dac& dac, Monitor& monitor, uint8_t displayCode)
    : ega_(ega), dac_(dac), monitor_(monitor), displayCode_(displayCode)
{}

void BiosVideo::Service(Registers& r)
{
    switch (r.ah()) {
    case 0x00: SetMode(r.al() & 0x7F, (r.al() & 0x80) == 0); break;
    case 0x05: {
        const uint8_t page = r.al() & 1;
        displayedPage_ = page;
        // Page 0 starts at 0 and page 1 at 0x8000.
        monitor_.SetStart(static_cast<uint16_t>(page * 0x8000));
        monitor_.Present(host::PresentReason::PageSelect);
        break;
    }
    case 0x0F:
        r.SetAl(mode_);
        r.SetAh(80);
        r.SetBh(displayedPage_);
        break;
    case 0x1A:
        if (r.al() == 0x00) {
            r.SetAl(0x1A);
            // Assigning all of BX widens the 8-bit code, which makes BH 0.
            r.bx = displayCode_;
        }
        break;
    default: break;
    }
}

void BiosVideo::SetMode(uint8_t mode, bool clear)
{
    mode_ = mode;
    displayedPage_ = 0;
    monitor_.SetStart(0);
    monitor_.SetGraphics(mode == 0x10);
    ega_.ResetRegisters();
    if (clear) ega_.ClearMemory();
    // Colour 6 shows entry 20, binary 010100: red 42, green 21, blue 0.
    dac_.SetColourMap({0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63});
    dac_.LoadStandardPalette();
    monitor_.MarkChanged();
}

}  // namespace pc
