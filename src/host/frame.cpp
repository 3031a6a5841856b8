#include "host/frame.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {

constexpr int BytesPerRow = FrameRowCells;

// The cells of row y of the page at start: in place, or gathered when the row runs past
// the top of display memory and wraps to offset 0, as the adapter's address counter does.
inline const uint32_t* CellsOfRow(const uint32_t* planes, uint16_t start, int y,
                                  std::array<uint32_t, BytesPerRow>& wrapped)
{
    // With start 0xF000, row 51 begins at 65520: 16 cells come from the end of memory and 64 from
    // offset 0. Row 52 then begins at 64 and is read in place again.
    const uint32_t rowStart = (start + static_cast<uint32_t>(y) * BytesPerRow) & 0xFFFF;
    if (rowStart + BytesPerRow <= 0x10000) return planes + rowStart;
    for (int column = 0; column < BytesPerRow; ++column) wrapped[column] = planes[(rowStart + column) & 0xFFFF];
    return wrapped.data();
}

}  // namespace

// The result may point into wrapped, so it holds only until that array is reused or goes out of
// scope.
const uint32_t* Frame::RowCells(int y, std::array<uint32_t, FrameRowCells>& wrapped) const
{
    if (!graphics_) return nullptr;
    return CellsOfRow(planes_, startOffset_, y, wrapped);
}

void Frame::ColourNumbers(std::span<uint8_t, FramePixels> out) const
{
    if (!graphics_) {
        std::fill(out.begin(), out.end(), uint8_t{0});
        return;
    }
    std::array<uint32_t, BytesPerRow> wrapped;
    uint8_t* to = out.data();
    for (int y = 0; y < FrameHeight; ++y) {
        const uint32_t* cells = CellsOfRow(planes_, startOffset_, y, wrapped);
        for (int column = 0; column < BytesPerRow; ++column) {
            const uint64_t eight = Frame::CellColourNumbers(cells[column]);
            // Copying the word whole keeps its memory order, so the leftmost pixel lands at the
            // lowest address.
            std::memcpy(to, &eight, sizeof eight);
            to += 8;
        }
    }
}

std::array<uint32_t, 16> Frame::ArgbPalette() const
{
    std::array<uint32_t, 16> argb{};
    for (size_t c = 0; c < argb.size(); ++c) {
        const Rgb6 rgb = graphics_ ? palette_[c] : Rgb6{};
        argb[c] =
            0xFF000000u | uint32_t{Expand6(rgb.red)} << 16 | uint32_t{Expand6(rgb.green)} << 8 | Expand6(rgb.blue);
    }
    return argb;
}

}  // namespace host
