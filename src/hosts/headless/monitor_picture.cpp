#include "hosts/headless/monitor_picture.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {

// The smallest multiple of sourceSize that is at least targetSize, as a factor (at least 1).
int64_t WholeFactor(int sourceSize, int targetSize)
{
    if (targetSize <= sourceSize) return 1;
    return (targetSize + sourceSize - 1) / sourceSize;
}

uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight)
{
    if (a == b || weight == 0) return a;
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t ca = (a >> shift) & 0xFF;
        const uint32_t cb = (b >> shift) & 0xFF;
        out |= ((ca * (256 - weight) + cb * weight + 128) >> 8) << shift;
    }
    return out;
}

}  // namespace

int MonitorSourceRow(int row, int height)
{
    // The repeated copy under the row's centre in the page scaled by a whole factor k:
    // floor((row + 1/2) * 350k / height) / k, which is floor((2 row + 1) * 350 / (2 height)).
    const int64_t source = (2 * int64_t{row} + 1) * FrameHeight / (2 * int64_t{height});
    return static_cast<int>(std::clamp<int64_t>(source, 0, FrameHeight - 1));
}

MonitorRect FitMonitor(int width, int height)
{
    MonitorRect rect;
    if (width <= 0 || height <= 0) return rect;
    if (int64_t{width} * 3 >= int64_t{height} * 4) {
        rect.height = height;
        rect.width = std::min(width, static_cast<int>((int64_t{height} * 4 + 1) / 3));
    } else {
        rect.width = width;
        rect.height = std::min(height, static_cast<int>((int64_t{width} * 3 + 2) / 4));
    }
    rect.x = (width - rect.width) / 2;
    rect.y = (height - rect.height) / 2;
    return rect;
}

// Output pixel o samples the axis scaled by a whole factor at its centre,
// u = (o + 1/2) * scaled / outputSize - 1/2, linearly between scaled pixels floor(u) and
// floor(u) + 1; both are copies of one source pixel unless u falls between two neighbours'.
std::vector<MonitorScaler::Tap> MonitorScaler::Taps(int sourceSize, int outputSize)
{
    std::vector<Tap> taps(static_cast<size_t>(std::max(outputSize, 0)));
    const int64_t factor = WholeFactor(sourceSize, outputSize);
    const int64_t scaled = sourceSize * factor;
    const int64_t denominator = 2 * int64_t{outputSize};
    for (int o = 0; o < outputSize; ++o) {
        int64_t numerator = (2 * int64_t{o} + 1) * scaled - outputSize;
        numerator = std::clamp<int64_t>(numerator, 0, (scaled - 1) * denominator);
        const int64_t i0 = numerator / denominator;
        const int64_t i1 = std::min(i0 + 1, scaled - 1);
        const int64_t fraction = numerator - i0 * denominator;
        const auto s0 = static_cast<uint16_t>(i0 / factor);
        const auto s1 = static_cast<uint16_t>(i1 / factor);
        const auto weight = static_cast<uint16_t>((fraction * 256 + denominator / 2) / denominator);
        Tap& tap = taps[static_cast<size_t>(o)];
        if (s0 == s1 || weight == 0) {
            tap = Tap{s0, 0};
        } else if (weight >= 256) {
            tap = Tap{s1, 0};
        } else {
            tap = Tap{s0, weight};
        }
    }
    return taps;
}

MonitorScaler::MonitorScaler(int width, int height)
    : width_(width), height_(height), picture_(FitMonitor(width, height))
{
    columns_ = Taps(FrameWidth, picture_.width);
    rows_ = Taps(FrameHeight, picture_.height);
    upper_.assign(static_cast<size_t>(picture_.width), 0);
    lower_.assign(static_cast<size_t>(picture_.width), 0);
}

void MonitorScaler::ScaleRow(const uint8_t* colours, const std::array<uint32_t, 16>& argb, uint32_t* out) const
{
    const Tap* tap = columns_.data();
    for (int x = 0; x < picture_.width; ++x, ++tap) {
        const uint8_t left = colours[tap->first];
        if (tap->weight == 0) {
            out[x] = argb[left & 0x0F];
            continue;
        }
        const uint8_t right = colours[tap->first + 1];
        out[x] = Blend(argb[left & 0x0F], argb[right & 0x0F], tap->weight);
    }
}

void MonitorScaler::Scale(const uint8_t* colours, const std::array<uint32_t, 16>& argb, uint32_t* out, int pitch)
{
    const auto rowOf = [&](int y) { return out + static_cast<size_t>(y) * static_cast<size_t>(pitch); };
    const auto black = [&](uint32_t* row, int from, int count) {
        std::fill(row + from, row + from + count, 0xFF000000u);
    };
    for (int y = 0; y < height_; ++y) {
        if (y < picture_.y || y >= picture_.y + picture_.height) black(rowOf(y), 0, width_);
    }
    int upperRow = -1;
    int lowerRow = -1;
    for (int r = 0; r < picture_.height; ++r) {
        const Tap tap = rows_[static_cast<size_t>(r)];
        const int second = tap.weight != 0 ? tap.first + 1 : tap.first;
        // Rows walk down the page: the row scaled last is often the upper row now.
        if (upperRow != tap.first) {
            if (lowerRow == tap.first) {
                std::swap(upper_, lower_);
                std::swap(upperRow, lowerRow);
            } else {
                ScaleRow(colours + static_cast<size_t>(tap.first) * FrameWidth, argb, upper_.data());
                upperRow = tap.first;
            }
        }
        uint32_t* to = rowOf(picture_.y + r);
        black(to, 0, picture_.x);
        black(to, picture_.x + picture_.width, width_ - picture_.x - picture_.width);
        to += picture_.x;
        if (second == tap.first) {
            std::memcpy(to, upper_.data(), upper_.size() * sizeof(uint32_t));
            continue;
        }
        if (lowerRow != second) {
            ScaleRow(colours + static_cast<size_t>(second) * FrameWidth, argb, lower_.data());
            lowerRow = second;
        }
        for (int x = 0; x < picture_.width; ++x) {
            to[x] = Blend(upper_[static_cast<size_t>(x)], lower_[static_cast<size_t>(x)], tap.weight);
        }
    }
}

std::array<uint32_t, 16> FrameArgb(const Frame& frame)
{
    std::array<uint32_t, 16> argb{};
    for (size_t c = 0; c < argb.size(); ++c) {
        const Rgb6& rgb = frame.Graphics() ? frame.Palette()[c] : Rgb6{};
        argb[c] =
            0xFF000000u | uint32_t{Expand6(rgb.red)} << 16 | uint32_t{Expand6(rgb.green)} << 8 | Expand6(rgb.blue);
    }
    return argb;
}

}  // namespace host
