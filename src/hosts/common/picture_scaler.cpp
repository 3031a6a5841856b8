#include "hosts/common/picture_scaler.h"

#include <algorithm>
#include <cstring>

#include "hosts/common/blend_row.h"

namespace host {

void PictureScaler::Resize(int width, int height)
{
    if (width == width_ && height == height_) return;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    const std::vector<Tap> columns = ScaleTaps(FrameWidth, width_);
    across_.Plan(columns, FrameWidth);
    identityColumns_ = width_ == FrameWidth;
    firstColumn_.assign(FrameWidth, width_);
    lastColumn_.assign(FrameWidth, -1);
    for (int c = 0; c < width_; ++c) {
        const Tap tap = columns[static_cast<size_t>(c)];
        const int highest = tap.first + (tap.weight != 0 ? 1 : 0);
        for (int x = tap.first; x <= highest; ++x) {
            firstColumn_[static_cast<size_t>(x)] = std::min(firstColumn_[static_cast<size_t>(x)], c);
            lastColumn_[static_cast<size_t>(x)] = std::max(lastColumn_[static_cast<size_t>(x)], c);
        }
    }
    // A source column that no picture column reads (when shrinking) takes its neighbours'
    // range edges, so that a span's range is found from its two ends.
    for (int x = FrameWidth - 2; x >= 0; --x) {
        firstColumn_[static_cast<size_t>(x)] =
            std::min(firstColumn_[static_cast<size_t>(x)], firstColumn_[static_cast<size_t>(x + 1)]);
    }
    for (int x = 1; x < FrameWidth; ++x) {
        lastColumn_[static_cast<size_t>(x)] =
            std::max(lastColumn_[static_cast<size_t>(x)], lastColumn_[static_cast<size_t>(x - 1)]);
    }
    rows_ = ScaleTaps(FrameHeight, height_);
    rowWeights_.clear();
    rowWeightIndex_.assign(rows_.size(), 0);
    for (size_t r = 0; r < rows_.size(); ++r) {
        const auto known = std::find(rowWeights_.begin(), rowWeights_.end(), rows_[r].weight);
        if (known == rowWeights_.end() && rowWeights_.size() == 256) {
            rowWeights_.clear();  // more weights than a byte numbers: no pair tables
            break;
        }
        rowWeightIndex_[r] = static_cast<uint8_t>(known - rowWeights_.begin());
        if (known == rowWeights_.end()) rowWeights_.push_back(rows_[r].weight);
    }
    pairsValid_ = false;
    rowA_.assign(static_cast<size_t>(std::max(width_, FrameWidth)), 0);
    rowB_.assign(static_cast<size_t>(std::max(width_, FrameWidth)), 0);
}

void PictureScaler::OutputRows(int firstRow, int lastRow, int& firstOut, int& lastOut) const
{
    firstOut = height_;
    lastOut = -1;
    for (int r = 0; r < height_; ++r) {
        const Tap tap = rows_[static_cast<size_t>(r)];
        const int lowest = tap.first;
        const int highest = tap.first + (tap.weight != 0 ? 1 : 0);
        if (highest < firstRow || lowest > lastRow) continue;
        firstOut = std::min(firstOut, r);
        lastOut = r;
    }
}

// Source row y scaled across picture columns first..last into rowA_ or rowB_ (slots 0
// and 1), unless a slot holds it already; held[] says which source row each slot holds.
// Picture rows walk down the source: a miss takes the slot that the picture row does not
// use already (keep, or -1 for none), or else the one holding the upper row. Returns the
// slot.
int PictureScaler::ScaledRow(const IndexedFrame& frame, int y, int keep, int first, int last, int (&held)[2]) const
{
    if (held[0] == y) return 0;
    if (held[1] == y) return 1;
    const int into = keep >= 0 ? 1 - keep : (held[0] <= held[1] ? 0 : 1);
    across_.Scale(frame.colours + static_cast<size_t>(y) * FrameWidth, frame.palette, first, last, Slot(into));
    held[into] = y;
    return into;
}

void PictureScaler::Scale(const IndexedFrame& frame, int firstOut, int lastOut, uint32_t* out, int pitch)
{
    firstOut = std::max(firstOut, 0);
    lastOut = std::min(lastOut, height_ - 1);
    int held[2] = {-1, -1};
    const size_t rowBytes = static_cast<size_t>(width_) * sizeof(uint32_t);
    for (int r = firstOut; r <= lastOut; ++r) {
        const Tap tap = rows_[static_cast<size_t>(r)];
        uint32_t* to = out + static_cast<size_t>(r) * static_cast<size_t>(pitch);
        const int upper = ScaledRow(frame, tap.first, -1, 0, width_ - 1, held);
        if (tap.weight == 0) {
            std::memcpy(to, Slot(upper), rowBytes);
            continue;
        }
        const int lower = ScaledRow(frame, tap.first + 1, upper, 0, width_ - 1, held);
        BlendPictureRows(Slot(upper), Slot(lower), width_, tap.weight, to);
    }
}

void PictureScaler::PreparePairs(const std::array<uint32_t, 16>& palette) const
{
    if (pairsValid_ && palette == pairsPalette_) return;
    pairs_.resize(rowWeights_.size());
    for (size_t w = 0; w < rowWeights_.size(); ++w) {
        for (uint32_t upper = 0; upper < 16; ++upper) {
            for (uint32_t lower = 0; lower < 16; ++lower) {
                const uint32_t a = palette[upper];
                const uint32_t b = palette[lower];
                pairs_[w][upper << 4 | lower] = a == b || rowWeights_[w] == 0 ? a : BlendPixels(a, b, rowWeights_[w]);
            }
        }
    }
    pairsPalette_ = palette;
    pairsValid_ = true;
}

void PictureScaler::ChangedColumns(const FrameChanges& changes, std::array<int, FrameHeight>& first,
                                   std::array<int, FrameHeight>& last) const
{
    for (int y = 0; y < FrameHeight; ++y) {
        int from = 0;
        int to = 0;
        first[static_cast<size_t>(y)] = width_;
        last[static_cast<size_t>(y)] = -1;
        if (changes.RowExtent(y, from, to)) {
            first[static_cast<size_t>(y)] = firstColumn_[static_cast<size_t>(from)];
            last[static_cast<size_t>(y)] = lastColumn_[static_cast<size_t>(to)];
        }
    }
}

// 640 wide, each picture column is its source column, and each picture row a blend of two
// source rows by one of a few weights. A row of points changes in many short spans; the
// picture row is redrawn from the first changed column of its two source rows to the last
// (blend_row.h), which costs less than walking the spans.
PictureRect PictureScaler::ScaleChangedExtents(const IndexedFrame& frame, const FrameChanges& changes, uint32_t* out,
                                               int pitch) const
{
    const bool usePairs = BlendRowsUsePairs();
    if (usePairs) PreparePairs(frame.palette);
    std::array<int, FrameHeight> first;
    std::array<int, FrameHeight> last;
    ChangedColumns(changes, first, last);
    int left = width_;
    int right = -1;
    int top = height_;
    int bottom = -1;
    for (int r = 0; r < height_; ++r) {
        const Tap rowTap = rows_[static_cast<size_t>(r)];
        const int lowest = rowTap.first;
        const int highest = rowTap.first + (rowTap.weight != 0 ? 1 : 0);
        const int from = std::min(first[static_cast<size_t>(lowest)], first[static_cast<size_t>(highest)]);
        const int to = std::max(last[static_cast<size_t>(lowest)], last[static_cast<size_t>(highest)]);
        if (to < from) continue;
        const uint8_t* upper = frame.colours + static_cast<size_t>(lowest) * FrameWidth;
        const uint8_t* lower = frame.colours + static_cast<size_t>(highest) * FrameWidth;
        const std::array<uint32_t, 256>* pair = usePairs ? &pairs_[rowWeightIndex_[static_cast<size_t>(r)]] : nullptr;
        uint32_t* row = out + static_cast<size_t>(r) * static_cast<size_t>(pitch);
        BlendRows(upper + from, lower + from, to - from + 1, rowTap.weight, frame.palette, pair, row + from);
        left = std::min(left, from);
        right = std::max(right, to);
        top = std::min(top, r);
        bottom = r;
    }
    if (right < left) return {};
    return PictureRect{left, top, right - left + 1, bottom - top + 1};
}

// Any other width: each picture row is a blend of two source rows scaled across, each
// scaled once per picture (a source row serves two or three picture rows) and only
// across the columns that the changes of its own and its neighbouring rows reach. Each
// picture row is then redrawn from the first column its two source rows' changes reach
// to the last, as the blend of the two (blend_row.h).
PictureRect PictureScaler::ScaleChangedRows(const IndexedFrame& frame, const FrameChanges& changes, uint32_t* out,
                                            int pitch) const
{
    std::array<int, FrameHeight> first;
    std::array<int, FrameHeight> last;
    ChangedColumns(changes, first, last);
    // A picture row reads source rows y and y + 1 (or y alone), so a source row scaled
    // across what its own and its neighbours' changes reach holds every column that any
    // picture row asks of it.
    std::array<int, FrameHeight> wideFirst;
    std::array<int, FrameHeight> wideLast;
    for (int y = 0; y < FrameHeight; ++y) {
        const auto above = static_cast<size_t>(std::max(y - 1, 0));
        const auto below = static_cast<size_t>(std::min(y + 1, FrameHeight - 1));
        wideFirst[static_cast<size_t>(y)] = std::min({first[above], first[static_cast<size_t>(y)], first[below]});
        wideLast[static_cast<size_t>(y)] = std::max({last[above], last[static_cast<size_t>(y)], last[below]});
    }
    int held[2] = {-1, -1};
    const auto scaled = [&](int y, int keep) {
        return ScaledRow(frame, y, keep, wideFirst[static_cast<size_t>(y)], wideLast[static_cast<size_t>(y)], held);
    };
    int left = width_;
    int right = -1;
    int top = height_;
    int bottom = -1;
    for (int r = 0; r < height_; ++r) {
        const Tap rowTap = rows_[static_cast<size_t>(r)];
        const int lowest = rowTap.first;
        const int highest = rowTap.first + (rowTap.weight != 0 ? 1 : 0);
        const int from = std::min(first[static_cast<size_t>(lowest)], first[static_cast<size_t>(highest)]);
        const int to = std::max(last[static_cast<size_t>(lowest)], last[static_cast<size_t>(highest)]);
        if (to < from) continue;
        const int upper = scaled(lowest, -1);
        uint32_t* row = out + static_cast<size_t>(r) * static_cast<size_t>(pitch);
        if (highest == lowest) {
            std::memcpy(row + from, Slot(upper) + from, static_cast<size_t>(to - from + 1) * sizeof(uint32_t));
        } else {
            BlendPictureRows(Slot(upper) + from, Slot(scaled(highest, upper)) + from, to - from + 1, rowTap.weight,
                             row + from);
        }
        left = std::min(left, from);
        right = std::max(right, to);
        top = std::min(top, r);
        bottom = r;
    }
    if (right < left) return {};
    return PictureRect{left, top, right - left + 1, bottom - top + 1};
}

PictureRect PictureScaler::ScaleChanges(const IndexedFrame& frame, const FrameChanges& changes, uint32_t* out,
                                        int pitch) const
{
    if (changes.Empty() || width_ == 0 || height_ == 0) return {};
    if (identityColumns_ && !rowWeights_.empty()) return ScaleChangedExtents(frame, changes, out, pitch);
    return ScaleChangedRows(frame, changes, out, pitch);
}

}  // namespace host
