// What the desktop host does with each frame of the show before the window system sees
// it: find the pixels that changed, then scale those into the 4:3 picture. The frames are
// a cloud of 10,922 points turning, drawn in a grey ramp over black, as the show draws.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "hosts/common/frame_changes.h"
#include "hosts/common/page_mirror.h"
#include "hosts/common/picture_scaler.h"

namespace {

using host::FrameHeight;
using host::FramePixels;
using host::FrameWidth;

// Frames of a sphere of points turning about its vertical axis.
std::vector<std::vector<uint8_t>> CloudFrames(int count)
{
    std::vector<std::array<double, 3>> points;
    uint32_t seed = 1;
    // The multiply wraps modulo 2^32, so dividing by 4294967296 gives a value from 0 up to but not
    // including 1. The fixed seed makes the same cloud on every run, which keeps timings
    // comparable.
    const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) / 4294967296.0; };
    for (int i = 0; i < 10'922; ++i) {
        // A uniform height z with a uniform angle spreads the points evenly over the sphere's
        // surface; r is the radius of the circle at that height.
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
            // The depth z stays within -1 to 1, so the divisor runs from 1.2 to 3.2 and never
            // reaches zero.
            const int sx = 320 + static_cast<int>(x * 150 / (2.2 + z) * 2);
            const int sy = 175 + static_cast<int>(p[1] * 80 / (2.2 + z) * 2);
            if (sx < 0 || sx >= FrameWidth || sy < 0 || sy >= FrameHeight) continue;
            // Nearer points are brighter: z = 1 gives colour 8, z = 0 gives 11 and z = -1 gives
            // 15. There is no depth test, so where points share a pixel the later one stays.
            colours[static_cast<size_t>(sy * FrameWidth + sx)] = static_cast<uint8_t>(8 + (1 - z) * 3.5);
        }
        frames.push_back(std::move(colours));
    }
    return frames;
}

// Times the search for changes and the scaling together; FindingChanges times the search alone, so
// the difference is roughly the scaling.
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
    // Multiplying by 0x111111 repeats the colour number in all six hex digits: 8 becomes grey
    // 888888 and 15 becomes white, under a top byte of FF.
    for (uint32_t c = 0; c < 16; ++c) frame.palette[c] = 0xFF000000u | c * 0x111111u;
    std::array<bool, 16> recoloured{};
    // Only the points' colours, 8 to 15, are flagged; the black background keeps its colour even
    // when cycling.
    for (int c = 8; c < 16; ++c) recoloured[static_cast<size_t>(c)] = cycling;
    // Starting at 1 keeps f - 1 from wrapping below zero. Once in 32 iterations frame 0 follows
    // frame 31, a larger turn than the usual 0.02 radians.
    size_t f = 1;
    for (auto _ : state) {
        const std::vector<uint8_t>& now = frames[f % frames.size()];
        const std::vector<uint8_t>& before = frames[(f - 1) % frames.size()];
        // This must come before ScaleChanges, which reads the changes found here.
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
        // The literal 32 must match the count given to CloudFrames, or the index leaves the
        // vector.
        host::FindChanges(frames[f % 32].data(), frames[(f - 1) % 32].data(), recoloured, changes);
        // The last row and each span's last pixel are included: a span from 10 to 12 counts 3
        // pixels.
        for (int y = changes.FirstRow(); y <= changes.LastRow(); ++y)
            for (const auto& span : changes.Row(y)) pixels += span.last - span.first + 1u;
        ++f;
    }
    state.counters["pixels"] = static_cast<double>(pixels) / static_cast<double>(state.iterations());
}
BENCHMARK(FindingChanges)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The adapter's memory holding frames of colour numbers, one page each in turn: frame f
// at display start 0 or 8000h (plane k of each byte offset in byte k of a word).
std::vector<uint32_t> PlanesOf(const std::vector<uint8_t>& colours, uint16_t start, std::vector<uint32_t> planes)
{
    for (int y = 0; y < FrameHeight; ++y) {
        for (int x = 0; x < FrameWidth; ++x) {
            const uint8_t colour = colours[static_cast<size_t>(y * FrameWidth + x)];
            uint32_t& cell = planes[static_cast<size_t>(start + y * 80 + x / 8)];
            const uint32_t bit = 0x80u >> (x % 8);
            // Bits are cleared as well as set, so the page's older frame leaves nothing behind.
            // Colour 9 at x = 10 has bit 20h in planes 0 and 3, so it sets 20000020h in the cell.
            for (int k = 0; k < 4; ++k) cell = (cell & ~(bit << (8 * k))) | ((colour >> k & 1u) ? bit << (8 * k) : 0);
        }
    }
    return planes;
}

// The page mirror on the show's page flips: the changed cells found and converted.
void MirrorOfPages(benchmark::State& state)
{
    const bool cycling = state.range(0) != 0;
    const std::vector<std::vector<uint8_t>> frames = CloudFrames(32);
    std::vector<std::vector<uint32_t>> memories;  // after frame f: both pages
    std::vector<uint32_t> planes(0x10000, 0);
    for (size_t f = 0; f < frames.size(); ++f) {
        // Passing the previous memory in keeps the other page, so each snapshot holds frame f and
        // the frame before it; in the first, the other page is still blank.
        planes = PlanesOf(frames[f], f % 2 ? 0x8000 : 0, planes);
        memories.push_back(planes);
    }
    host::PageMirror mirror;
    host::FrameChanges changes;
    std::array<host::Rgb6, 16> dac{};
    std::array<uint32_t, 16> palette{};
    size_t f = 0;
    size_t pixels = 0;
    for (auto _ : state) {
        const size_t at = f % memories.size();
        for (uint8_t c = 0; c < 16; ++c) {
            // Levels stay within 0 to 63. When cycling, colour 15 starts at 60 and wraps to 0 at f
            // = 4; colours below 8 hold still.
            const auto level = static_cast<uint8_t>(cycling && c >= 8 ? (c * 4 + f) % 64 : c * 4);
            dac[c] = host::Rgb6{level, level, level};
            // The palette is built from the same level as the DAC entry, so the two describe the
            // same colours.
            palette[c] = 0xFF000000u | 0x010101u * host::Expand6(level);
        }
        // The snapshot count is even, so the parity of the index still picks the page just drawn
        // after the sequence wraps.
        const host::Frame frame(memories[at].data(), at % 2 ? 0x8000 : 0, true, dac);
        mirror.Update(frame, palette, changes);
        for (int y = changes.FirstRow(); y <= changes.LastRow(); ++y)
            for (const auto& span : changes.Row(y)) pixels += span.last - span.first + 1u;
        ++f;
    }
    state.counters["pixels"] = static_cast<double>(pixels) / static_cast<double>(state.iterations());
}
BENCHMARK(MirrorOfPages)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The cost of scaling every row with no search for changes, to set against PictureOfChanges at the
// same widths.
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
        // The row range includes its end, hence height - 1.
        scaler.Scale(frame, 0, height - 1, picture.data(), width);
        benchmark::DoNotOptimize(picture.data());
    }
}
BENCHMARK(WholePicture)->Arg(640)->Arg(1280)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
