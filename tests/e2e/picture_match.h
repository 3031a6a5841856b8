// A picture on screen judged against the headless recorder's frames: the frame a correct
// host shows, scaled as the desktop host scales it, compared pixel by pixel.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "support/picture_file.h"

namespace picture_match {

// Where the 4:3 picture lies on the screen.
struct Rect {
    int x, y, width, height;
};

// The picture a correct host shows of frame: each pixel scaled by nearest neighbour to an
// integer multiple of the frame, then sampled linearly at the screen pixel's centre.
class Expected {
public:
    explicit Expected(const Rect& rect) : rect_(rect)
    {
        columns_ = Axis(640, rect.width);
        rows_ = Axis(350, rect.height);
    }

    // The largest difference of any channel at screen pixel (x, y) of the picture.
    int Difference(const PngImage& frame, const PngImage& screen, int x, int y) const
    {
        const Tap& c = columns_[static_cast<size_t>(x)];
        const Tap& r = rows_[static_cast<size_t>(y)];
        const uint8_t* shown = screen.At(rect_.x + x, rect_.y + y);
        int worst = 0;
        for (int channel = 0; channel < 3; ++channel) {
            const auto at = [&](int sx, int sy) { return frame.At(sx, sy)[channel]; };
            const double top = at(c.first, r.first) * (1 - c.weight) + at(c.second, r.first) * c.weight;
            const double bottom = at(c.first, r.second) * (1 - c.weight) + at(c.second, r.second) * c.weight;
            const double value = top * (1 - r.weight) + bottom * r.weight;
            worst = std::max(worst, static_cast<int>(std::abs(value - shown[channel])));
        }
        return worst;
    }

private:
    struct Tap {
        int first, second;
        double weight;
    };
    static std::vector<Tap> Axis(int source, int size)
    {
        const int factor = std::max(1, (size + source - 1) / source);
        const double scaled = source * factor;
        std::vector<Tap> taps;
        for (int o = 0; o < size; ++o) {
            const double u = std::clamp((o + 0.5) * scaled / size - 0.5, 0.0, scaled - 1);
            const int i0 = static_cast<int>(std::floor(u));
            const int i1 = std::min(i0 + 1, static_cast<int>(scaled) - 1);
            taps.push_back(Tap{i0 / factor, i1 / factor, u - i0});
        }
        return taps;
    }

    Rect rect_;
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
};

// The share of the picture's pixels that differ from frame by more than the tolerance.
inline double Mismatch(const PngImage& frame, const PngImage& screen, const Rect& rect, const Expected& expected,
                       int step)
{
    int64_t checked = 0;
    int64_t wrong = 0;
    for (int y = 0; y < rect.height; y += step) {
        for (int x = 0; x < rect.width; x += step) {
            ++checked;
            if (expected.Difference(frame, screen, x, y) > 24) ++wrong;
        }
    }
    return static_cast<double>(wrong) / static_cast<double>(checked);
}

// The smallest share of mismatched pixels of any of frames against the picture at rect of
// screen, found on a coarse grid and then compared whole; best is that frame's index.
inline double BestMismatch(const std::vector<PngImage>& frames, const PngImage& screen, const Rect& rect, size_t& best)
{
    const Expected expected(rect);
    best = 0;
    double bestCoarse = 2;
    for (size_t i = 0; i < frames.size(); ++i) {
        const double coarse = Mismatch(frames[i], screen, rect, expected, 7);
        if (coarse < bestCoarse) {
            bestCoarse = coarse;
            best = i;
        }
    }
    return frames.empty() ? 1 : Mismatch(frames[best], screen, rect, expected, 1);
}

}  // namespace picture_match
