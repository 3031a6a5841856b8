// The picture on the monitor: the adapter's planes from the display start, in text or
// graphics, through the DAC. It knows whether that picture changed since the host was
// last shown it.
#pragma once

#include <cstdint>

#include "host/host.h"
#include "pc/dac.h"
#include "pc/ega.h"

namespace pc {

class Monitor {
public:
    Monitor(host::Host& host, const Ega& ega, const Dac& dac);

    // The display start: offset 0 (page 0) or 8000h (page 1).
    uint16_t Start() const { return start_; }
    void SetStart(uint16_t start) { start_ = start; }
    void SetGraphics(bool graphics) { graphics_ = graphics; }

    // A write to display memory at offset `at`: the picture changes when it lands on the
    // displayed page.
    void MarkWritten(uint16_t at)
    {
        if (((at ^ start_) & 0x8000) == 0) changed_ = true;
    }
    void MarkChanged() { changed_ = true; }

    // The picture on display now.
    host::Frame Frame() const;
    // Hands the picture to the host; it counts as shown.
    void Present(host::PresentReason why);
    // Hands the picture to the host if it changed since it was last shown.
    void PresentIfChanged();
    // Hands the picture to the host for a snapshot, which leaves a change still to show.
    void Snapshot() const;

private:
    bool Changed() const { return changed_ || dac_.DataWrites() != shownDacWrites_; }

    host::Host& host_;
    const Ega& ega_;
    const Dac& dac_;
    uint16_t start_ = 0;
    bool graphics_ = false;
    bool changed_ = false;
    uint32_t shownDacWrites_ = 0;  // the DAC's data writes when the picture was last shown
};

}  // namespace pc
