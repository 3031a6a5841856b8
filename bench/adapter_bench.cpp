// The display adapter's write path against plain memory doing the same work.
//  - masked read-modify-writes: per point Set/Reset and Bit Mask, then a latched read and
//    a write, at 10,922 scattered offsets (the point plotter's inner loop);
//  - the band clear: 294 rows of 16-bit stores of zero (one string store);
//  - a page converted to 640x350 colour numbers (what a host does for every shown frame).
// The baselines keep four plain plane arrays and do the same per-byte work by hand.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "pc/pc.h"
#include "support/pc_fixture.h"

namespace {

constexpr int Points = 10922;
constexpr int BandFirstRow = 24;
constexpr int BandRows = 294;

struct Workload {
    std::vector<uint16_t> offsets;
    std::vector<uint8_t> masks;
    std::vector<uint8_t> colours;
    Workload()
    {
        std::mt19937 rng(7);
        for (int i = 0; i < Points; ++i) {
            offsets.push_back(static_cast<uint16_t>(0x8000 + (rng() % 28000)));
            masks.push_back(static_cast<uint8_t>(0x80u >> (rng() % 8)));
            colours.push_back(static_cast<uint8_t>(7 + rng() % 8));
        }
    }
};

const Workload& Work()
{
    static const Workload work;
    return work;
}

// A fresh PC on the null host, bound, in video mode 10h.
struct BoundMachine : PcFixture {
    BoundMachine()
    {
        Registers r{};
        r.ax = 0x0010;
        Interrupt(0x10, r);
    }
};

// Four planes as plain byte arrays, written as the adapter would be.
struct PlainPlanes {
    std::array<std::array<uint8_t, 0x10000>, 4> plane{};
};

void MaskedWritesEmulated(benchmark::State& state)
{
    BoundMachine pc;
    const Workload& w = Work();
    OutW(Port::GcIndex, 0x0000 | Gc::Mode);
    OutW(Port::GcIndex, 0x0F00 | Gc::EnableSetReset);
    for (auto _ : state) {
        for (int i = 0; i < Points; ++i) {
            OutW(Port::GcIndex, static_cast<uint16_t>(w.colours[i] << 8 | Gc::SetReset));
            OutW(Port::GcIndex, static_cast<uint16_t>(w.masks[i] << 8 | Gc::BitMask));
            const uint8_t latch = ReadByte(0xA000, w.offsets[i]);
            WriteByte(0xA000, w.offsets[i], latch);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(MaskedWritesEmulated);

void MaskedWritesPlain(benchmark::State& state)
{
    PlainPlanes p;
    const Workload& w = Work();
    for (auto _ : state) {
        for (int i = 0; i < Points; ++i) {
            const uint8_t mask = w.masks[i];
            const uint8_t colour = w.colours[i];
            for (int k = 0; k < 4; ++k) {
                uint8_t& byte = p.plane[k][w.offsets[i]];
                const uint8_t fill = (colour >> k) & 1 ? 0xFF : 0x00;
                byte = static_cast<uint8_t>((fill & mask) | (byte & ~mask));
            }
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(p.plane[0][0x8000]);
    state.SetItemsProcessed(state.iterations() * Points);
}
BENCHMARK(MaskedWritesPlain);

void BandClearEmulated(benchmark::State& state)
{
    BoundMachine pc;
    OutW(Port::GcIndex, 0x0000 | Gc::SetReset);
    OutW(Port::GcIndex, 0xFF00 | Gc::BitMask);
    OutW(Port::SeqIndex, 0x0F00 | Seq::MapMask);
    for (auto _ : state) {
        StoreWords(0xA800, BandFirstRow * 80, 0, BandRows * 40);  // REP STOSW
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * BandRows * 80);
}
BENCHMARK(BandClearEmulated);

void BandClearPlain(benchmark::State& state)
{
    PlainPlanes p;
    for (auto _ : state) {
        for (int k = 0; k < 4; ++k) {
            uint8_t* plane = p.plane[k].data() + 0x8000 + BandFirstRow * 80;
            for (int i = 0; i < BandRows * 40; ++i) {
                const uint16_t zero = 0;
                std::memcpy(plane + 2 * i, &zero, 2);
            }
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(p.plane[0][0x8000]);
    state.SetBytesProcessed(state.iterations() * BandRows * 80);
}
BENCHMARK(BandClearPlain);

void PageToColoursEmulated(benchmark::State& state)
{
    BoundMachine pc;
    std::vector<uint8_t> out(host::FramePixels);
    for (auto _ : state) {
        const host::Frame frame = pc.Machine().ShownFrame();
        frame.ColourNumbers(std::span<uint8_t, host::FramePixels>(out.data(), host::FramePixels));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * host::FramePixels);
}
BENCHMARK(PageToColoursEmulated);

void PageToColoursPlain(benchmark::State& state)
{
    PlainPlanes p;
    std::vector<uint8_t> out(host::FramePixels);
    for (auto _ : state) {
        uint8_t* dst = out.data();
        for (int offset = 0; offset < 28000; ++offset) {
            const uint8_t b0 = p.plane[0][offset], b1 = p.plane[1][offset];
            const uint8_t b2 = p.plane[2][offset], b3 = p.plane[3][offset];
            for (int bit = 7; bit >= 0; --bit) {
                *dst++ = static_cast<uint8_t>(((b0 >> bit) & 1) | (((b1 >> bit) & 1) << 1) | (((b2 >> bit) & 1) << 2) |
                                              (((b3 >> bit) & 1) << 3));
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * host::FramePixels);
}
BENCHMARK(PageToColoursPlain);

}  // namespace

BENCHMARK_MAIN();
