// Start-up with the largest library: 300 unnamed objects of 10,922 points, 65,535 bytes
// each (19.7 MB), from the XMS check through the path split, opening, the header, the
// offset table and the whole-library check, the six buffers and the copy into extended
// memory, to the first object loaded, on a fresh emulated PC each time; with the driver
// (the cache filled) and without it (objects from the file). Beside it one LoadObject
// from each source. The target is well under 100 ms for the whole start-up.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "driver/allocate.h"
#include "driver/library_startup.h"
#include "driver/show_state.h"
#include "library/library_loader.h"
#include "library/library_state.h"
#include "library/xms_cache.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "runtime/program_path.h"
#include "support/pc_fixture.h"
#include "support/scratch_dir.h"

namespace {

constexpr uint16_t Objects = 300;
constexpr uint16_t Points = 10922;

// The library file, made once in a folder removed at exit.
const std::string& LibraryFolder()
{
    static const ScratchDir scratch;
    static const std::string folder = [] {
        const std::string dir = scratch.Path();
        std::ofstream out(dir + "/tesserium.lib", std::ios::binary);
        const auto put16 = [&out](uint16_t v) { out.put(static_cast<char>(v)).put(static_cast<char>(v >> 8)); };
        put16(Objects);
        put16(Points);
        const uint32_t record = 1 + 2 + 6 * Points;
        for (uint32_t i = 0; i < Objects; ++i) {
            const uint32_t at = 4 + 4 * Objects + i * record;
            put16(static_cast<uint16_t>(at));
            put16(static_cast<uint16_t>(at >> 16));
        }
        for (uint32_t i = 0; i < Objects; ++i) {
            out.put(0);
            put16(Points);
            for (uint32_t p = 0; p < 3u * Points; ++p) put16(static_cast<uint16_t>(p * 7 + i));
        }
        return dir;
    }();
    return folder;
}

// A fresh PC, bound, whose program stands beside the library, with or without an XMS
// driver; the library's state at its start, and shut down at the end.
struct Program : PcFixture {
    explicit Program(bool xms) : PcFixture(Config(xms))
    {
        ResetLibraryState();
        ResetProgramPathState();
        ResetShowState();
    }
    ~Program() { ShutDownLibrary(); }

    static pc::MachineConfig Config(bool xms)
    {
        pc::MachineConfig config;
        config.xms = xms;
        config.xmsKb = 65535;
        config.programPath = LibraryFolder() + "/tesserium";
        return config;
    }
};

void LibraryStartup(benchmark::State& state)
{
    const bool xms = state.range(0) != 0;
    LibraryFolder();
    for (auto _ : state) {
        auto program = std::make_unique<Program>(xms);
        XmsDetect();
        StartLibrary();
        LoadFirstObject();
        benchmark::DoNotOptimize(TargetCloud.Count());
        if (CacheInUse() != xms) state.SkipWithError("the cache was not as asked");
        state.PauseTiming();  // shutdown is not start-up
        program.reset();
        state.ResumeTiming();
    }
    state.SetLabel(xms ? "XMS cache filled" : "no XMS driver");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * Objects * (3 + 6 * Points));
}
BENCHMARK(LibraryStartup)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void LoadOneObject(benchmark::State& state)
{
    const bool xms = state.range(0) != 0;
    Program program(xms);
    XmsDetect();
    StartLibrary();
    uint16_t index = 0;
    for (auto _ : state) {
        LoadObject(TargetCloud, index);
        index = static_cast<uint16_t>((index + 97) % Objects);
        benchmark::DoNotOptimize(TargetCloud.Count());
    }
    state.SetLabel(xms ? "from the XMS cache" : "from the file");
}
BENCHMARK(LoadOneObject)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
