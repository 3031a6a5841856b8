/*
 * Records which groups of eight columns changed, as two words of bits per row, and finds them by
 * comparing two frames. Every mark goes through AddGroups, which also widens the range
 * firstRow_..lastRow_; rows outside that range hold no bits, so Clear and AddChanges visit only
 * the rows inside it. RowSpans turns a row's bits back into runs of columns by looking in turn for
 * the next set and the next clear bit.
 */
#include "hosts/common/frame_changes.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {

// The first group at or after g whose bit is set (set) or clear (!set); 128 when none is.
int NextGroup(const FrameChanges::RowBits& bits, int g, bool set)
{
    for (size_t word = static_cast<size_t>(g / 64); word < bits.size(); ++word) {
        // Looking for a clear bit is looking for a set one in the inverted word.
        uint64_t candidates = set ? bits[word] : ~bits[word];
        // Drops the groups before g, in the word where the search starts only: g = 70 clears the
        // low 6 bits of word 1.
        if (word == static_cast<size_t>(g / 64)) candidates &= ~uint64_t{0} << (g % 64);
        if (candidates != 0) return 64 * static_cast<int>(word) + std::countr_zero(candidates);
    }
    return 128;
}

}  // namespace

FrameChanges::RowSpans::RowSpans(const RowBits& bits)
{
    // Groups 2, 3 and 5 give the spans 16..31 and 40..47. Bits past the last group must be clear,
    // or a span would run beyond the row.
    for (int g = NextGroup(bits, 0, true); g < RowGroups; g = NextGroup(bits, g, true)) {
        const int end = NextGroup(bits, g, false);
        spans_[count_++] = Span{static_cast<uint16_t>(GroupWidth * g), static_cast<uint16_t>(GroupWidth * end - 1)};
        g = end;
    }
}

void FrameChanges::Clear()
{
    // When empty, firstRow_ is FrameHeight and lastRow_ is -1, so no row is visited.
    for (int y = std::max(firstRow_, 0); y <= lastRow_; ++y) rows_[static_cast<size_t>(y)] = RowBits{};
    firstRow_ = FrameHeight;
    lastRow_ = -1;
}

// Columns are clipped to the page but row is not, so the caller must pass a valid one. Columns
// 5..17 mark groups 0, 1 and 2.
void FrameChanges::Add(int row, int first, int last)
{
    first = std::max(first, 0);
    last = std::min(last, FrameWidth - 1);
    if (last < first) return;
    RowBits groups{};
    for (int g = first / GroupWidth; g <= last / GroupWidth; ++g)
        groups[static_cast<size_t>(g / 64)] |= uint64_t{1} << (g % 64);
    AddGroups(row, groups);
}

void FrameChanges::AddChanges(const FrameChanges& other)
{
    for (int y = std::max(other.firstRow_, 0); y <= other.lastRow_; ++y) AddGroups(y, other.Groups(y));
}

void FrameChanges::AddAll()
{
    for (int y = 0; y < FrameHeight; ++y) AddGroups(y, RowBits{~uint64_t{0}, HighGroups});
}

void MergeChanges(const FrameChanges& a, const FrameChanges& b, FrameChanges& out)
{
    // Clearing comes first, so out must be neither a nor b, or that input's changes would be lost.
    out.Clear();
    out.AddChanges(a);
    out.AddChanges(b);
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
FrameChanges::RowBits FindRowChanges(const uint8_t* rowNow, const uint8_t* rowBefore, uint16_t recolouredMask)
{
    static_assert(FrameChanges::GroupWidth == 8);
    FrameChanges::RowBits groups{};
    for (int g = 0; g < FrameChanges::RowGroups; ++g) {
        const int x = 8 * g;
        uint64_t eightNow = 0;
        uint64_t eightBefore = 0;
        // Copying with memcpy allows any alignment of the rows.
        std::memcpy(&eightNow, rowNow + x, 8);
        std::memcpy(&eightBefore, rowBefore + x, 8);
        bool changed = eightNow != eightBefore;
        // Equal numbers can still look different, when one of their palette entries has changed.
        if (!changed && recolouredMask != 0) {
            // Eight zeros hold colour 0 alone, so bit 0 of the mask settles it without the loop.
            if (eightNow == 0) {
                changed = (recolouredMask & 1) != 0;
            } else {
                uint16_t present = 0;
                // Collects the colours present as bits: numbers 3 and 5 give 0x28, which meets a
                // recoloured mask of 0x20.
                for (int i = 0; i < 8; ++i) present |= static_cast<uint16_t>(1u << (rowNow[x + i] & 0x0F));
                changed = (present & recolouredMask) != 0;
            }
        }
        groups[static_cast<size_t>(g / 64)] |= uint64_t{changed} << (g % 64);
    }
    return groups;
}

}  // namespace

void FindChanges(const uint8_t* now, const uint8_t* before, const std::array<bool, 16>& recoloured,
                 FrameChanges& changes)
{
    changes.Clear();
    const uint16_t recolouredMask = ColourMask(recoloured);
    for (int y = 0; y < FrameHeight; ++y) {
        const size_t at = static_cast<size_t>(y) * FrameWidth;
        // A row without changes leaves the row range as it is, so the range ends up tight.
        changes.AddGroups(y, FindRowChanges(now + at, before + at, recolouredMask));
    }
}

}  // namespace host
