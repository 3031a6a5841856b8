// A shown frame as canvas pixels: the RGBA bytes of an ImageData, row by row.
#pragma once

#include <cstdint>
#include <vector>

#include "host/frame.h"

namespace web {

class CanvasImage {
public:
    static constexpr int Bytes = host::FramePixels * 4;

    CanvasImage() : colours_(host::FramePixels), rgba_(Bytes) {}

    // Renders the 640x350 pixels of shown, each as the bytes R, G, B, 255 in memory
    // order, the channels as the recorder writes them (v << 2 | v >> 4); a text mode is
    // black. Returns the Bytes bytes, valid until the next call.
    const uint8_t* Render(const host::Frame& shown);

private:
    std::vector<uint8_t> colours_;
    std::vector<uint8_t> rgba_;
};

}  // namespace web
