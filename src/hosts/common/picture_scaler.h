// The shown page scaled crisply to a picture of a given size in software (the rule is in
// picture_geometry.h): whole, or only where the page changed.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/frame.h"
#include "hosts/common/columns_across.h"
#include "hosts/common/frame_changes.h"
#include "hosts/common/picture_geometry.h"

namespace host {

// A page as its colour numbers and the colour (0xAARRGGBB) that each number shows.
struct IndexedFrame {
    const uint8_t* colours = nullptr;  // FramePixels colour numbers, row by row
    std::array<uint32_t, 16> palette{};
    uint32_t At(size_t pixel) const { return palette[colours[pixel] & 0x0F]; }
};

// Scales pages to a picture of a given size, in software.
class PictureScaler {
public:
    // The picture's size; 0x0 scales nothing.
    void Resize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }

    // The picture rows that source rows firstRow..lastRow (inclusive) reach.
    void OutputRows(int firstRow, int lastRow, int& firstOut, int& lastOut) const;

    // Writes the picture's rows firstOut..lastOut (inclusive) of frame to out, whose first
    // row is picture row 0; pitch is in pixels.
    void Scale(const IndexedFrame& frame, int firstOut, int lastOut, uint32_t* out, int pitch);

    // Writes every picture pixel that depends on a changed source pixel, and returns the
    // smallest part of the picture that holds them (empty when there is none). A picture
    // of points changes in few pixels a frame, so this touches far fewer than Scale.
    PictureRect ScaleChanges(const IndexedFrame& frame, const FrameChanges& changes, uint32_t* out, int pitch) const;

private:
    using Tap = ScaleTap;
    int ScaledRow(const IndexedFrame& frame, int y, int keep, int first, int last, int (&held)[2]) const;
    uint32_t* Slot(int slot) const { return (slot == 0 ? rowA_ : rowB_).data(); }

    int width_ = 0;
    int height_ = 0;
    ColumnsAcross across_;  // the columns
    std::vector<Tap> rows_;
    bool identityColumns_ = false;  // 640 wide: each picture column is its source column
    // For each source column, the picture columns that read it: from firstColumn_ to
    // lastColumn_ (an empty range when none does).
    std::vector<int> firstColumn_;
    std::vector<int> lastColumn_;
    // 640 wide: for each distinct weight of a picture row, the blend of every pair of
    // colour numbers (upper << 4 | lower) in the palette it was made for.
    void PreparePairs(const std::array<uint32_t, 16>& palette) const;
    // Per source row, the picture columns that its changes reach, or an empty range.
    void ChangedColumns(const FrameChanges& changes, std::array<int, FrameHeight>& first,
                        std::array<int, FrameHeight>& last) const;
    PictureRect ScaleChangedExtents(const IndexedFrame& frame, const FrameChanges& changes, uint32_t* out,
                                    int pitch) const;
    PictureRect ScaleChangedRows(const IndexedFrame& frame, const FrameChanges& changes, uint32_t* out,
                                 int pitch) const;
    std::vector<uint16_t> rowWeights_;     // the distinct weights of the picture's rows
    std::vector<uint8_t> rowWeightIndex_;  // per picture row: its weight in rowWeights_
    mutable std::vector<std::array<uint32_t, 256>> pairs_;
    mutable std::array<uint32_t, 16> pairsPalette_{};
    mutable bool pairsValid_ = false;
    // Source rows scaled across (written by ScaleChanges as well).
    mutable std::vector<uint32_t> rowA_;
    mutable std::vector<uint32_t> rowB_;
};

}  // namespace host
