// The pixels of the page that changed between two frames handed over, as spans of
// columns per row: what the picture has to redraw.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/frame.h"

namespace host {

// Source pixels that changed: per row of the page, spans of columns.
struct FrameChanges {
    struct Span {
        uint16_t first;  // columns, inclusive
        uint16_t last;
    };
    std::array<std::vector<Span>, FrameHeight> rows;
    int firstRow = FrameHeight;  // the rows with spans
    int lastRow = -1;

    bool Empty() const { return lastRow < firstRow; }
    void Clear();
    // Spans of one row come left to right. A span that starts within JoinGap columns of
    // the last one joins it: redrawing a few unchanged pixels costs less than a new span.
    static constexpr int JoinGap = 8;
    void Add(int row, int first, int last)
    {
        std::vector<Span>& spans = rows[static_cast<size_t>(row)];
        if (!spans.empty() && first <= spans.back().last + JoinGap) {
            if (last > spans.back().last) spans.back().last = static_cast<uint16_t>(last);
        } else {
            spans.push_back(Span{static_cast<uint16_t>(first), static_cast<uint16_t>(last)});
        }
        if (row < firstRow) firstRow = row;
        if (row > lastRow) lastRow = row;
    }
    void AddAll();
};

// The pixels changed in a or in b (or both): out holds both, spans joined as Add joins them.
void MergeChanges(const FrameChanges& a, const FrameChanges& b, FrameChanges& out);

// Finds the pixels whose colour number differs between now and before (FramePixels
// each), or whose colour number shows another colour than before (recoloured).
void FindChanges(const uint8_t* now, const uint8_t* before, const std::array<bool, 16>& recoloured,
                 FrameChanges& changes);

}  // namespace host
