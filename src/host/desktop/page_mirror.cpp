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
        uint16_t& present = rowColours_[static_cast<size_t>(y)];
        // The cells that changed, first to last: eight pixels each.
        int first = 0;
        int last = FrameRowCells - 1;
        if (valid_) {
            while (first < FrameRowCells && cells[first] == kept[first]) ++first;
            if (first < FrameRowCells) {
                while (cells[last] == kept[last]) --last;
            }
        }
        if (first == FrameRowCells) {
            // The same pixels: only those whose colour changed look different.
            if ((present & recoloured) != 0) FindRowChanges(y, colours, colours, recoloured, changes);
            continue;
        }
        std::array<uint8_t, FrameWidth> row;
        std::memcpy(row.data(), colours, row.size());
        for (int column = first; column <= last; ++column) {
            const uint64_t eight = Frame::CellColourNumbers(cells[column]);
            std::memcpy(row.data() + 8 * column, &eight, sizeof eight);
            kept[column] = cells[column];
        }
        FindRowChanges(y, row.data(), colours, recoloured, changes);
        std::memcpy(colours + 8 * first, row.data() + 8 * first, static_cast<size_t>(8 * (last - first + 1)));
        // Which colours the row holds: exact when it was converted whole, else those it
        // held and those it gained (a few extra only cost a redraw when they change).
        if (first == 0 && last == FrameRowCells - 1) present = 0;
        for (int x = 8 * first; x < 8 * (last + 1); ++x) present |= static_cast<uint16_t>(1u << (row[static_cast<size_t>(x)] & 0x0F));
    }
    valid_ = true;
}

}  // namespace host
