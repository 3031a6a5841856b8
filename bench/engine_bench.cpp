// One frame of the show's engine work at 10,922 points (the most a 64 KiB cloud buffer
// holds): MorphStep, the band clear and PlotCloud turning the cloud as it plots it into
// the emulated adapter, as the show does it (and with RotateCloud's copy plotted instead);
// beside it the same arithmetic writing into a plain byte array (one colour number per
// pixel, the picture the adapter holds), and a copy of one 640x350 RGBA frame, the
// memory-bandwidth floor.
//
// The frames run as the show runs them: a morph of 30 frames toward one object, then
// the next morph back toward the other, the angles advancing every frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/morph.h"
#include "engine/plot.h"
#include "engine/point_cloud.h"
#include "engine/projection.h"
#include "engine/random.h"
#include "engine/rotation.h"
#include "pc/pc.h"
#include "screen/display.h"
#include "screen/screen_state.h"
#include "support/pc_fixture.h"

namespace {

constexpr uint16_t Points = 10922;
constexpr uint16_t BandFirstRow = 28;
constexpr uint16_t BandRows = 294;
constexpr uint16_t MorphFrames = 30;
constexpr size_t RgbaFrameBytes = 640 * 350 * 4;

// A fresh PC on the null host, bound, in video mode 10h, drawing on page 1 of a VGA.
struct BoundMachine : PcFixture {
    BoundMachine()
    {
        Registers r{};
        r.ax = 0x0010;
        Interrupt(0x10, r);
        VgaPresent = 8;
        DrawPage = 1;
    }
};

// A cloud buffer on plain storage, as GetMem would give it.
struct Buffer {
    std::vector<uint16_t> storage = std::vector<uint16_t>((PointCloud::BytesFor(Points) + 1) / 2);
    PointCloud cloud{storage.data(), Points};
};

// Two objects of Points points: a sphere and a cube's surface, radius about 20000.
struct Scene {
    Buffer sphere, cube, current, rotated;
    uint16_t framesLeft = MorphFrames;
    bool towardCube = true;
    int16_t angleX = 10, angleY = 20, angleZ = 30;

    Scene()
    {
        SeedRandom(1);
        sphere.cloud.SetCount(Points);
        cube.cloud.SetCount(Points);
        for (uint16_t i = 0; i < Points; ++i) {
            const double a = 6.283185307179586 * Random(), b = std::acos(2.0 * Random() - 1.0);
            sphere.cloud[i] = Point3{static_cast<int16_t>(20000 * std::sin(b) * std::cos(a)),
                                     static_cast<int16_t>(20000 * std::sin(b) * std::sin(a)),
                                     static_cast<int16_t>(20000 * std::cos(b))};
            const auto side = static_cast<int16_t>(Random(2) ? 16000 : -16000);
            const auto u = static_cast<int16_t>(Random(32000) - 16000);
            const auto v = static_cast<int16_t>(Random(32000) - 16000);
            const uint16_t face = Random(3);
            cube.cloud[i] = face == 0 ? Point3{side, u, v} : face == 1 ? Point3{u, side, v} : Point3{u, v, side};
        }
        std::memcpy(current.cloud.Bytes(), sphere.cloud.Bytes(), PointCloud::BytesFor(Points));
    }

    const PointCloud& Target() const { return towardCube ? cube.cloud : sphere.cloud; }

    // The engine work of the frame before the plot: morph and rotate.
    void MorphAndRotate()
    {
        MorphStep(current.cloud, Target(), framesLeft);
        RotateCloud(current.cloud, rotated.cloud, angleX, angleY, angleZ);
    }

    // The show's frame in the adapter: morph, then rotate and plot in one pass.
    void ShowFrame()
    {
        MorphStep(current.cloud, Target(), framesLeft);
        ClearRows(DrawPage, BandFirstRow, BandRows);
        PlotCloud(320, 175, current.cloud, Rotation(angleX, angleY, angleZ), 161, 14, PointSize::Pixel);
    }

    void Advance()
    {
        angleX = WrapRange(static_cast<int16_t>(angleX + 2), 0, 359);
        angleY = WrapRange(static_cast<int16_t>(angleY - 1), 0, 359);
        angleZ = WrapRange(static_cast<int16_t>(angleZ + 3), 0, 359);
        if (--framesLeft == 0) {
            framesLeft = MorphFrames;
            towardCube = !towardCube;
        }
    }
};

// The picture as a plain byte array: one colour number per pixel, 640 x 350.
struct PlainFrame {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(640 * 350);
};

void ClearRowsPlain(PlainFrame& frame, uint16_t firstRow, uint16_t rowCount)
{
    std::memset(frame.pixels.data() + firstRow * 640, 0, rowCount * 640u);
}

// PlotCloud's projection and pixel rule, writing colour numbers.
void PlotCloudPlain(PlainFrame& frame, int16_t centreX, int16_t centreY, const PointCloud& cloud, uint16_t distance,
                    uint8_t baseColour)
{
    const Projection view(centreX, centreY, distance, baseColour, VgaPresent != 0, false);
    const uint32_t rowStep = view.BigPixels() ? 640 : 0;
    uint8_t* pixels = frame.pixels.data();
    const Point3* points = cloud.Points();
    for (uint16_t i = 0; i < cloud.Size(); ++i) {
        ProjectedPoint at;
        if (!view.Project(points[i], at)) continue;
        uint8_t* pixel = pixels + at.sy * 640 + at.sx;
        pixel[0] = at.colour;
        pixel[rowStep] = at.colour;
        if (at.isNear) {
            pixel[1] = at.colour;
            pixel[rowStep + 1] = at.colour;
        }
    }
}

void EngineFrameEmulated(benchmark::State& state)
{
    BoundMachine pc;
    Scene scene;
    for (auto _ : state) {
        scene.ShowFrame();
        scene.Advance();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(EngineFrameEmulated);

void EngineFrameRotatedCopy(benchmark::State& state)
{
    BoundMachine pc;
    Scene scene;
    for (auto _ : state) {
        scene.MorphAndRotate();
        ClearRows(DrawPage, BandFirstRow, BandRows);
        PlotCloud(320, 175, scene.rotated.cloud, 161, 14, PointSize::Pixel);
        scene.Advance();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(EngineFrameRotatedCopy);

void EngineFramePlain(benchmark::State& state)
{
    BoundMachine pc;  // for the settings and page variables only
    Scene scene;
    PlainFrame frame;
    for (auto _ : state) {
        scene.MorphAndRotate();
        ClearRowsPlain(frame, BandFirstRow, BandRows);
        PlotCloudPlain(frame, 320, 175, scene.rotated.cloud, 161, 14);
        scene.Advance();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(frame.pixels.data());
    state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(EngineFramePlain);

// The parts of the frame on their own.
void MorphStepOnly(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        MorphStep(scene.current.cloud, scene.Target(), scene.framesLeft);
        scene.Advance();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(MorphStepOnly);

void RotateCloudOnly(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        RotateCloud(scene.current.cloud, scene.rotated.cloud, scene.angleX, scene.angleY, scene.angleZ);
        scene.Advance();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(RotateCloudOnly);

void BandClearEmulated(benchmark::State& state)
{
    BoundMachine pc;
    for (auto _ : state) {
        ClearRows(DrawPage, BandFirstRow, BandRows);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BandClearEmulated);

void PlotEmulated(benchmark::State& state)
{
    BoundMachine pc;
    Scene scene;
    scene.MorphAndRotate();
    for (auto _ : state) {
        PlotCloud(320, 175, scene.rotated.cloud, 161, 14, PointSize::Pixel);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(PlotEmulated);

void PlotPlain(benchmark::State& state)
{
    BoundMachine pc;
    Scene scene;
    PlainFrame frame;
    scene.MorphAndRotate();
    for (auto _ : state) {
        PlotCloudPlain(frame, 320, 175, scene.rotated.cloud, 161, 14);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(frame.pixels.data());
    state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(PlotPlain);

void MemcpyRgbaFrame(benchmark::State& state)
{
    std::vector<uint8_t> from(RgbaFrameBytes, 0x5A), to(RgbaFrameBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), RgbaFrameBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(RgbaFrameBytes));
}
BENCHMARK(MemcpyRgbaFrame);

// The plain frame must paint the picture the adapter holds, or the comparison is void.
bool SamePicture()
{
    BoundMachine pc;
    Scene emulated, plain;
    PlainFrame frame;
    for (int frameNumber = 0; frameNumber < 45; ++frameNumber) {
        emulated.ShowFrame();
        emulated.Advance();
        plain.MorphAndRotate();
        ClearRowsPlain(frame, BandFirstRow, BandRows);
        PlotCloudPlain(frame, 320, 175, plain.rotated.cloud, 161, 14);
        plain.Advance();
    }
    for (int y = 0; y < 350; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (pc.Pixel(DrawPage, x, y) != frame.pixels[y * 640 + x]) return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!SamePicture()) {
        std::fprintf(stderr, "engine_bench: the plain frame differs from the emulated one\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
