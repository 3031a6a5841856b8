/*
 * Turns a frame's colour numbers into RGBA bytes through a sixteen-entry table. The table is
 * rebuilt on each call, so palette changes take effect at once, while the two pixel buffers are
 * reused.
 */
#include "hosts/web/canvas_image.h"

#include <array>
#include <cstring>
#include <span>

namespace web {

const uint8_t* CanvasImage::Render(const host::Frame& shown)
{
    std::array<std::array<uint8_t, 4>, 16> table{};
    for (size_t c = 0; c < table.size(); ++c) {
        const host::Rgb6& rgb = shown.Palette()[c];
        table[c] = {host::Expand6(rgb.red), host::Expand6(rgb.green), host::Expand6(rgb.blue), 0xFF};
    }
    // Blackening the table lets a text mode run through the same loop, whatever colour numbers
    // come out.
    if (!shown.Graphics()) table.fill({0x00, 0x00, 0x00, 0xFF});
    shown.ColourNumbers(std::span<uint8_t, host::FramePixels>(colours_.data(), host::FramePixels));
    uint8_t* to = rgba_.data();
    for (const uint8_t colour : colours_) {
        std::memcpy(to, table[colour & 0x0F].data(), 4);
        to += 4;
    }
    return rgba_.data();
}

}  // namespace web
