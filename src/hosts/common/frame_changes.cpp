#include "hosts/common/frame_changes.h"

#include <algorithm>
#include <cstring>

namespace host {

void FrameChanges::Clear()
{
    for (int y = std::max(firstRow, 0); y <= lastRow; ++y) rows[static_cast<size_t>(y)].clear();
    firstRow = FrameHeight;
    lastRow = -1;
}

void FrameChanges::AddAll()
{
    Clear();
    for (int y = 0; y < FrameHeight; ++y) Add(y, 0, FrameWidth - 1);
}

void MergeChanges(const FrameChanges& a, const FrameChanges& b, FrameChanges& out)
{
    out.Clear();
    const int first = std::min(a.firstRow, b.firstRow);
    const int last = std::max(a.lastRow, b.lastRow);
    for (int y = std::max(first, 0); y <= last; ++y) {
        const std::vector<FrameChanges::Span>& left = a.rows[static_cast<size_t>(y)];
        const std::vector<FrameChanges::Span>& right = b.rows[static_cast<size_t>(y)];
        size_t i = 0;
        size_t j = 0;
        while (i < left.size() || j < right.size()) {
            const bool fromLeft = j == right.size() || (i < left.size() && left[i].first <= right[j].first);
            const FrameChanges::Span& span = fromLeft ? left[i++] : right[j++];
            out.Add(y, span.first, span.last);
        }
    }
}

namespace {

uint16_t ColourMask(const std::array<bool, 16>& colours)
{
    uint16_t mask = 0;
    for (int c = 0; c < 16; ++c) mask |= static_cast<uint16_t>(colours[static_cast<size_t>(c)] << c);
    return mask;
}

// The row is compared eight pixels at a time, and a group of eight that changed at all
// is redrawn whole: cheaper than finding each pixel, since redrawing one costs little.
void FindRowChanges(int y, const uint8_t* rowNow, const uint8_t* rowBefore, uint16_t recolouredMask,
                    FrameChanges& changes)
{
    int runFirst = -1;  // the run of changed groups being gathered
    int runLast = -1;
    for (int x = 0; x < FrameWidth; x += 8) {
        uint64_t eightNow = 0;
        uint64_t eightBefore = 0;
        std::memcpy(&eightNow, rowNow + x, 8);
        std::memcpy(&eightBefore, rowBefore + x, 8);
        bool changed = eightNow != eightBefore;
        if (!changed && recolouredMask != 0) {
            if (eightNow == 0) {
                changed = (recolouredMask & 1) != 0;
            } else {
                uint16_t present = 0;
                for (int i = 0; i < 8; ++i) present |= static_cast<uint16_t>(1u << (rowNow[x + i] & 0x0F));
                changed = (present & recolouredMask) != 0;
            }
        }
        if (!changed) continue;
        if (runFirst >= 0 && x <= runLast + FrameChanges::JoinGap) {
            runLast = x + 7;
            continue;
        }
        if (runFirst >= 0) changes.Add(y, runFirst, runLast);
        runFirst = x;
        runLast = x + 7;
    }
    if (runFirst >= 0) changes.Add(y, runFirst, runLast);
}

}  // namespace

void FindChanges(const uint8_t* now, const uint8_t* before, const std::array<bool, 16>& recoloured,
                 FrameChanges& changes)
{
    changes.Clear();
    const uint16_t recolouredMask = ColourMask(recoloured);
    for (int y = 0; y < FrameHeight; ++y) {
        const size_t at = static_cast<size_t>(y) * FrameWidth;
        FindRowChanges(y, now + at, before + at, recolouredMask, changes);
    }
}

}  // namespace host
