// The picture on display as the desktop host keeps it: the colour numbers of the page last
// handed over, with the adapter's cells they came from. A new frame converts only the
// cells that changed, which are then the pixels that look different; when colours changed
// too, so do the cells that hold one of them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/frame.h"
#include "hosts/common/frame_changes.h"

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
    std::vector<uint32_t> cells_;  // FrameRowCells a row
    std::array<uint32_t, 16> palette_{};
    bool valid_ = false;
};

}  // namespace host
