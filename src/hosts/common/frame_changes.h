// The pixels of the page that changed between two frames handed over, in groups of eight
// columns (one adapter cell each) per row: what the picture has to redraw.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "host/frame.h"

namespace host {

// Source pixels that changed, as a bit per group of GroupWidth columns of each row. A
// redraw costs little per pixel, so a group that changed at all is redrawn whole; and a
// frame's changes fit in a few kilobytes, which stay cheap to write and to read again
// after the frame's wait.
class FrameChanges {
public:
    static constexpr int GroupWidth = 8;
    static constexpr int RowGroups = FrameWidth / GroupWidth;
    static_assert(FrameWidth % GroupWidth == 0 && RowGroups > 64 && RowGroups < 128);
    // Group g of a row is bit g % 64 of word g / 64.
    using RowBits = std::array<uint64_t, 2>;
    static constexpr uint64_t HighGroups = (uint64_t{1} << (RowGroups - 64)) - 1;  // of word 1

    struct Span {
        uint16_t first;  // columns, inclusive
        uint16_t last;
        bool operator==(const Span&) const = default;
    };
    // A row's runs of changed groups, left to right, as spans of columns.
    class RowSpans {
    public:
        explicit RowSpans(const RowBits& bits);
        const Span* begin() const { return spans_.data(); }
        const Span* end() const { return spans_.data() + count_; }
        size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        const Span& operator[](size_t i) const { return spans_[i]; }

    private:
        std::array<Span, (RowGroups + 1) / 2> spans_;  // runs alternate with gaps
        size_t count_ = 0;
    };

    bool Empty() const { return lastRow_ < firstRow_; }
    int FirstRow() const { return firstRow_; }  // the rows with changes (none when empty)
    int LastRow() const { return lastRow_; }
    void Clear();

    // Marks the groups that columns first..last (inclusive) of row touch.
    void Add(int row, int first, int last);
    // Marks the groups set in groups (of row), in any order of rows.
    void AddGroups(int row, const RowBits& groups)
    {
        const uint64_t high = groups[1] & HighGroups;  // bits past the row's groups mean nothing
        if ((groups[0] | high) == 0) return;
        RowBits& bits = rows_[static_cast<size_t>(row)];
        bits[0] |= groups[0];
        bits[1] |= high;
        if (row < firstRow_) firstRow_ = row;
        if (row > lastRow_) lastRow_ = row;
    }
    // Adds every change of other.
    void AddChanges(const FrameChanges& other);
    void AddAll();

    const RowBits& Groups(int row) const { return rows_[static_cast<size_t>(row)]; }
    RowSpans Row(int row) const { return RowSpans(Groups(row)); }
    // The first and last changed column of row; false when the row has no changes.
    bool RowExtent(int row, int& first, int& last) const
    {
        const RowBits& bits = Groups(row);
        if ((bits[0] | bits[1]) == 0) return false;
        const int low = bits[0] != 0 ? std::countr_zero(bits[0]) : 64 + std::countr_zero(bits[1]);
        const int high = bits[1] != 0 ? 127 - std::countl_zero(bits[1]) : 63 - std::countl_zero(bits[0]);
        first = GroupWidth * low;
        last = GroupWidth * (high + 1) - 1;
        return true;
    }

private:
    std::array<RowBits, FrameHeight> rows_{};
    int firstRow_ = FrameHeight;
    int lastRow_ = -1;
};

// The pixels changed in a or in b (or both).
void MergeChanges(const FrameChanges& a, const FrameChanges& b, FrameChanges& out);

// Finds the pixels whose colour number differs between now and before (FramePixels
// each), or whose colour number shows another colour than before (recoloured).
void FindChanges(const uint8_t* now, const uint8_t* before, const std::array<bool, 16>& recoloured,
                 FrameChanges& changes);

}  // namespace host
