#include "hosts/headless/monitor_picture.h"

#include <algorithm>

namespace host {

int MonitorSourceRow(int row, int height)
{
    // The repeated copy under the row's centre in the page scaled by a whole factor k:
    // floor((row + 1/2) * 350k / height) / k, which is floor((2 row + 1) * 350 / (2 height)).
    const int64_t source = (2 * int64_t{row} + 1) * FrameHeight / (2 * int64_t{height});
    return static_cast<int>(std::clamp<int64_t>(source, 0, FrameHeight - 1));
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
