/*
 * Expands the frame's sixteen palette colours to RGBA once, then copies four bytes per pixel by
 * its colour number.
 */
#include "hosts/web/canvas_image.h"

#include <array>
#include <cstring>
#include <span>

namespace web {

const uint8_t* CanvasImage::Render(const host::Frame& shown)
{
    const std::array<uint32_t, 16> argb = shown.ArgbPalette();
    std::array<std::array<uint8_t, 4>, 16> table{};
    for (size_t c = 0; c < table.size(); ++c) {
        const uint32_t colour = argb[c];
        // The shifts fix the byte order whatever the machine's own: 0xFF5500 becomes FF 55 00,
        // then FF for opaque.
        table[c] = {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour),
                    0xFF};
    }
    shown.ColourNumbers(std::span<uint8_t, host::FramePixels>(colours_.data(), host::FramePixels));
    uint8_t* to = rgba_.data();
    for (const uint8_t colour : colours_) {
        std::memcpy(to, table[colour & 0x0F].data(), 4);
        to += 4;
    }
    return rgba_.data();
}

}  // namespace web
