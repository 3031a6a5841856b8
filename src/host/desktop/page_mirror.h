// The picture on display as the desktop host keeps it: the colour numbers of the page last
// handed over, with the adapter's cells they came from. A new frame converts only the
// rows whose cells changed (a picture of points leaves most rows alone), and the pixels
// that now look different are found from those rows and from the colours that changed.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/desktop/frame_changes.h"
#include "host/frame.h"

namespace host {

class PageMirror {
public:
    PageMirror();

    // Brings the mirror to frame, whose colour numbers show palette (0xAARRGGBB each);
    // changes gets every pixel that looks different from before (all, the first time).
    void Update(const Frame& frame, const std::array<uint32_t, 16>& palette, FrameChanges& changes);

    const uint8_t* Colours() const { return colours_.data(); }  // FramePixels, row by row
    const std::array<uint32_t, 16>& Palette() const { return palette_; }

private:
    std::vector<uint8_t> colours_;
    std::vector<uint32_t> cells_;                    // FrameRowCells a row
    std::array<uint16_t, FrameHeight> rowColours_{};  // bit c: colour number c is in the row
    std::array<uint32_t, 16> palette_{};
    bool valid_ = false;
};

}  // namespace host
