// What the desktop host does with each frame of the show before the window system sees
// it: find the pixels that changed, then scale those into the 4:3 picture. The frames are
// a cloud of 10,922 points turning, drawn in a grey ramp over black, as the show draws.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "host/desktop/frame_changes.h"
#include "host/desktop/picture_scaler.h"

namespace {

using host::FrameHeight;
using host::FramePixels;
using host::FrameWidth;

// Frames of a sphere of points turning about its vertical axis.
std::vector<std::vector<uint8_t>> CloudFrames(int count)
{
    std::vector<std::array<double, 3>> points;
    uint32_t seed = 1;
    const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) / 4294967296.0; };
    for (int i = 0; i < 10'922; ++i) {
        const double z = 2 * next() - 1;
        const double a = 2 * M_PI * next();
        const double r = std::sqrt(1 - z * z);
        points.push_back({r * std::cos(a), r * std::sin(a), z});
    }
    std::vector<std::vector<uint8_t>> frames;
    for (int f = 0; f < count; ++f) {
        std::vector<uint8_t> colours(FramePixels, 0);
        const double turn = f * 0.02;
        for (const auto& p : points) {
            const double x = p[0] * std::cos(turn) + p[2] * std::sin(turn);
            const double z = -p[0] * std::sin(turn) + p[2] * std::cos(turn);
            const int sx = 320 + static_cast<int>(x * 150 / (2.2 + z) * 2);
            const int sy = 175 + static_cast<int>(p[1] * 80 / (2.2 + z) * 2);
            if (sx < 0 || sx >= FrameWidth || sy < 0 || sy >= FrameHeight) continue;
            colours[static_cast<size_t>(sy * FrameWidth + sx)] = static_cast<uint8_t>(8 + (1 - z) * 3.5);
        }
        frames.push_back(std::move(colours));
    }
    return frames;
}

void PictureOfChanges(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = width * 3 / 4;
    const bool cycling = state.range(1) != 0;  // colour cycling: the ramp changes every frame
    const std::vector<std::vector<uint8_t>> frames = CloudFrames(32);
    host::PictureScaler scaler;
    scaler.Resize(width, height);
    std::vector<uint32_t> picture(static_cast<size_t>(width * height));
    host::FrameChanges changes;
    host::IndexedFrame frame;
    for (uint32_t c = 0; c < 16; ++c) frame.palette[c] = 0xFF000000u | c * 0x111111u;
    std::array<bool, 16> recoloured{};
    for (int c = 8; c < 16; ++c) recoloured[static_cast<size_t>(c)] = cycling;
    size_t f = 1;
    for (auto _ : state) {
        const std::vector<uint8_t>& now = frames[f % frames.size()];
        const std::vector<uint8_t>& before = frames[(f - 1) % frames.size()];
        host::FindChanges(now.data(), before.data(), recoloured, changes);
        frame.colours = now.data();
        benchmark::DoNotOptimize(scaler.ScaleChanges(frame, changes, picture.data(), width));
        ++f;
    }
}
BENCHMARK(PictureOfChanges)->ArgsProduct({{640, 1280}, {0, 1}})->Unit(benchmark::kMicrosecond);

void FindingChanges(benchmark::State& state)
{
    const std::vector<std::vector<uint8_t>> frames = CloudFrames(32);
    host::FrameChanges changes;
    std::array<bool, 16> recoloured{};
    for (int c = 8; c < 16; ++c) recoloured[static_cast<size_t>(c)] = state.range(0) != 0;
    size_t f = 1;
    size_t pixels = 0;
    for (auto _ : state) {
        host::FindChanges(frames[f % 32].data(), frames[(f - 1) % 32].data(), recoloured, changes);
        for (const auto& row : changes.rows) for (const auto& span : row) pixels += span.last - span.first + 1u;
        ++f;
    }
    state.counters["pixels"] = static_cast<double>(pixels) / static_cast<double>(state.iterations());
}
BENCHMARK(FindingChanges)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void WholePicture(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = width * 3 / 4;
    const std::vector<std::vector<uint8_t>> frames = CloudFrames(1);
    host::PictureScaler scaler;
    scaler.Resize(width, height);
    std::vector<uint32_t> picture(static_cast<size_t>(width * height));
    host::IndexedFrame frame;
    frame.colours = frames[0].data();
    for (uint32_t c = 0; c < 16; ++c) frame.palette[c] = 0xFF000000u | c * 0x111111u;
    for (auto _ : state) {
        scaler.Scale(frame, 0, height - 1, picture.data(), width);
        benchmark::DoNotOptimize(picture.data());
    }
}
BENCHMARK(WholePicture)->Arg(640)->Arg(1280)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
