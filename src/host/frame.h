// One picture on display: a page of the 16-colour planar adapter and the colours it
// shows. The frame views the adapter's memory; converting it to colour numbers is
// left to the host that needs pixels.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <span>

namespace host {

inline constexpr int FrameWidth = 640;
inline constexpr int FrameHeight = 350;
inline constexpr int FramePixels = FrameWidth * FrameHeight;
inline constexpr int FrameRowCells = FrameWidth / 8;  // byte offsets of one row: 8 pixels each

struct Rgb6 {  // 6-bit DAC intensities, 0..63
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const Rgb6&) const = default;
};

class Frame {
public:
    // planes: 64 Ki words, plane k of each byte offset in byte k of the word.
    // startOffset: display start of the shown page (0 or 8000h).
    // graphics: false while a text mode is set (the frame is then black).
    Frame(const uint32_t* planes, uint16_t startOffset, bool graphics, const std::array<Rgb6, 16>& palette)
        : planes_(planes), startOffset_(startOffset), graphics_(graphics), palette_(palette)
    {}

    uint16_t StartOffset() const { return startOffset_; }
    bool Graphics() const { return graphics_; }

    // The DAC colour that each colour number 0..15 shows.
    const std::array<Rgb6, 16>& Palette() const { return palette_; }

    // Writes 640x350 colour numbers (0..15), row by row, into out (FramePixels bytes).
    void ColourNumbers(std::span<uint8_t, FramePixels> out) const;

    // The FrameRowCells cells of row y (0..349) as the adapter reads them, plane k of each
    // in byte k: in display memory, or gathered into wrapped when the row runs past the
    // top of memory and wraps to offset 0. A text mode's frame has no cells (nullptr).
    const uint32_t* RowCells(int y, std::array<uint32_t, FrameRowCells>& wrapped) const;

    // The eight colour numbers of one cell, leftmost first, as bytes in memory order.
    static uint64_t CellColourNumbers(uint32_t cell);

    // The colour that each colour number shows, as 0xAARRGGBB with 8-bit channels
    // (v << 2 | v >> 4) and alpha FFh; all black while a text mode is set.
    std::array<uint32_t, 16> ArgbPalette() const;

private:
    const uint32_t* planes_;
    uint16_t startOffset_;
    bool graphics_;
    std::array<Rgb6, 16> palette_;
};

namespace detail {

// PlaneSpread[b]: the eight bits of a plane byte as eight bytes of 0 or 1, the leftmost
// pixel (bit 7) first in memory. Plane k's spread shifted left by k gives its share of
// eight colour numbers at once.
inline constexpr std::array<uint64_t, 256> PlaneSpread = [] {
    std::array<uint64_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        uint64_t word = 0;
        for (int pixel = 0; pixel < 8; ++pixel) {
            if ((b >> (7 - pixel)) & 1) {
                const int byteInWord = std::endian::native == std::endian::little ? pixel : 7 - pixel;
                word |= uint64_t{1} << (8 * byteInWord);
            }
        }
        table[static_cast<size_t>(b)] = word;
    }
    return table;
}();

}  // namespace detail

inline uint64_t Frame::CellColourNumbers(uint32_t cell)
{
    const auto& spread = detail::PlaneSpread;
    return spread[cell & 0xFF] | spread[(cell >> 8) & 0xFF] << 1 | spread[(cell >> 16) & 0xFF] << 2 |
           spread[cell >> 24] << 3;
}

// A 6-bit DAC intensity as an 8-bit channel.
constexpr uint8_t Expand6(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }

}  // namespace host
