/*
 * Compares each cell of a new frame with the copy kept from the last call, decodes those that
 * differ into eight colour numbers, and reports the spans that look different. Palette differences
 * are gathered first as a bit mask, so an unchanged cell is reported only if one of its pixels
 * uses a recoloured number.
 */
#include "host/desktop/page_mirror.h"

#include <cstring>

namespace host {

PageMirror::PageMirror()
    : colours_(FramePixels, 0), cells_(static_cast<size_t>(FrameHeight) * FrameRowCells, 0)
{
    palette_.fill(0xFF000000u);
}

void PageMirror::Update(const Frame& frame, const std::array<uint32_t, 16>& palette, FrameChanges& changes)
{
    changes.Clear();
    uint16_t recoloured = 0;
    for (size_t c = 0; c < palette.size(); ++c) {
        // Bit c stands for colour number c: if only entries 1 and 4 differ, the mask is 0x12.
        if (!valid_ || palette[c] != palette_[c]) recoloured |= static_cast<uint16_t>(1u << c);
    }
    palette_ = palette;

    static constexpr std::array<uint32_t, FrameRowCells> Blank{};  // a text mode's rows
    std::array<uint32_t, FrameRowCells> wrapped;
    for (int y = 0; y < FrameHeight; ++y) {
        const uint32_t* cells = frame.RowCells(y, wrapped);
        if (!cells) cells = Blank.data();
        uint32_t* kept = cells_.data() + static_cast<size_t>(y) * FrameRowCells;
        uint8_t* colours = colours_.data() + static_cast<size_t>(y) * FrameWidth;
        // A cell that changed is eight pixels that look different; so is a group of eight
        // unchanged pixels that holds a colour that changed.
        for (int column = 0; column < FrameRowCells; ++column) {
            uint8_t* eight = colours + 8 * column;
            bool changed = !valid_ || cells[column] != kept[column];
            if (changed) {
                kept[column] = cells[column];
                const uint64_t numbers = Frame::CellColourNumbers(cells[column]);
                std::memcpy(eight, &numbers, sizeof numbers);
            } else if (recoloured != 0) {
                uint64_t numbers = 0;
                std::memcpy(&numbers, eight, sizeof numbers);
                uint16_t present = 1;  // all background: colour 0 only
                // Pixels 0,0,0,0,4,4,4,4 give 0x11, which shares bit 4 with a mask of 0x12, so the
                // group is reported although its cell is the same.
                if (numbers != 0) {
                    present = 0;
                    for (int i = 0; i < 8; ++i) present |= static_cast<uint16_t>(1u << (eight[i] & 0x0F));
                }
                changed = (present & recoloured) != 0;
            }
            if (changed) changes.Add(y, 8 * column, 8 * column + 7);
        }
    }
    // From here on the kept cells, colour numbers and palette describe one frame, which the next
    // call relies on to skip work.
    valid_ = true;
}

}  // namespace host
