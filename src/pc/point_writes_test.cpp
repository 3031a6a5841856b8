// The adapter's batch of plotter points against the per-point port writes and
// read-modify-writes it stands for, over random adapter states and point lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "pc/machine.h"
#include "support/pc_fixture.h"

namespace {

struct Batch {
    uint16_t segment = 0xA000;
    uint16_t rowStep = 0;
    std::vector<pc::PointWrite> points;
};

// Puts the adapter into a random state, the same for the same seed: every graphics
// controller register (half the time the plotter's: write mode 0, no rotation, Enable
// Set/Reset 0Fh), the Map Mask, both index registers, the planes and the latches.
void RandomAdapter(pc::Machine& pc, uint32_t seed)
{
    std::mt19937 random(seed);
    const bool plotterState = random() % 2 == 0;
    for (uint8_t index = 0; index < 9; ++index) {
        auto value = static_cast<uint8_t>(random());
        if (plotterState && index == 1) value = 0x0F;
        if (plotterState && (index == 3 || index == 5)) value &= 0xF4;  // no rotation, function or write mode
        pc.OutW(Port::GcIndex, static_cast<uint16_t>(value << 8 | index));
    }
    pc.OutW(Port::SeqIndex, static_cast<uint16_t>((random() % 2 ? 0x0F : random() & 0x0F) << 8 | 0x02));
    uint32_t* planes = pc.Adapter().Planes();
    for (uint32_t i = 0; i < 0x10000; ++i) planes[i] = static_cast<uint32_t>(random());
    pc.ReadByte(0xA000, static_cast<uint16_t>(random()));  // the latches
    pc.OutB(Port::GcIndex, static_cast<uint8_t>(random()));
    pc.OutB(Port::SeqIndex, static_cast<uint8_t>(random()));
}

Batch RandomBatch(uint32_t seed)
{
    std::mt19937 random(seed);
    Batch batch;
    batch.segment = random() % 2 ? 0xA000 : 0xA800;
    batch.rowStep = random() % 2 ? 80 : 0;
    const uint32_t count = random() % 40;
    for (uint32_t i = 0; i < count; ++i) {
        pc::PointWrite p;
        // Some offsets at the end of the segment, so that offset + 1 and + rowStep wrap.
        p.offset = static_cast<uint16_t>(random() % 4 ? random() : 0xFFFF - random() % 100);
        p.colour = static_cast<uint8_t>(random());
        p.mask = static_cast<uint8_t>(random());
        p.spills = random() % 3 == 0;
        batch.points.push_back(p);
    }
    return batch;
}

// The per-point path: the port writes and read-modify-writes of a plotter.
void WriteOneByOne(pc::Machine& pc, const Batch& batch)
{
    const auto touch = [&](uint32_t offset) {
        const auto at = static_cast<uint16_t>(offset);
        pc.WriteByte(batch.segment, at, pc.ReadByte(batch.segment, at));
    };
    for (const pc::PointWrite& p : batch.points) {
        pc.OutW(Port::GcIndex, static_cast<uint16_t>(p.colour << 8 | Gc::SetReset));
        pc.OutW(Port::GcIndex, static_cast<uint16_t>(p.mask << 8 | Gc::BitMask));
        touch(p.offset);
        if (batch.rowStep) touch(p.offset + batch.rowStep);
        if (p.spills) {
            pc.OutW(Port::GcIndex, 0x80 << 8 | Gc::BitMask);
            touch(p.offset + 1u);
            if (batch.rowStep) touch(p.offset + 1u + batch.rowStep);
        }
    }
}

void ExpectSameAdapter(pc::Machine& expected, pc::Machine& actual)
{
    pc::Ega& e = expected.Adapter();
    pc::Ega& a = actual.Adapter();
    for (uint8_t index = 0; index < 16; ++index) {
        EXPECT_EQ(a.GcRegister(index), e.GcRegister(index)) << "graphics controller register " << int{index};
    }
    EXPECT_EQ(a.GcIndexValue(), e.GcIndexValue());
    EXPECT_EQ(a.SeqIndexValue(), e.SeqIndexValue());
    EXPECT_EQ(a.MapMask(), e.MapMask());
    EXPECT_EQ(a.Latches(), e.Latches());
    int differing = 0;
    for (uint32_t i = 0; i < 0x10000; ++i) differing += a.Planes()[i] != e.Planes()[i];
    EXPECT_EQ(differing, 0) << "plane words differ";
    // The derived state too: the next read and write go the same way in both.
    EXPECT_EQ(actual.ReadByte(0xA000, 0x1234), expected.ReadByte(0xA000, 0x1234));
    actual.WriteByte(0xA000, 0x4321, 0x5A);
    expected.WriteByte(0xA000, 0x4321, 0x5A);
    EXPECT_EQ(a.Planes()[0x4321], e.Planes()[0x4321]);
}

}  // namespace

TEST(PointWrites, LeaveTheAdapterAsThePerPointWritesDo)
{
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        PcFixture expected;
        PcFixture actual;
        RandomAdapter(expected.Machine(), seed);
        RandomAdapter(actual.Machine(), seed);
        const Batch batch = RandomBatch(seed * 7919);
        WriteOneByOne(expected.Machine(), batch);
        actual.Machine().WritePoints(batch.segment, batch.rowStep, batch.points.data(),
                                     static_cast<uint32_t>(batch.points.size()));
        ExpectSameAdapter(expected.Machine(), actual.Machine());
        if (HasFailure()) return;
    }
}

TEST(PointWrites, TracedAsThePerPointWrites)
{
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        PcFixture expected;
        PcFixture actual;
        RandomAdapter(expected.Machine(), seed);
        RandomAdapter(actual.Machine(), seed);
        const Batch batch = RandomBatch(seed);
        expected.Machine().StartTrace();
        actual.Machine().StartTrace();
        WriteOneByOne(expected.Machine(), batch);
        actual.Machine().WritePoints(batch.segment, batch.rowStep, batch.points.data(),
                                     static_cast<uint32_t>(batch.points.size()));
        EXPECT_EQ(actual.PortTrace(), expected.PortTrace());
        ExpectSameAdapter(expected.Machine(), actual.Machine());
    }
}

TEST(PointWrites, ChangeThePictureOnlyOnTheDisplayedPage)
{
    // Page 0 is displayed after the mode set; a batch into page 1 leaves nothing to show.
    struct Case {
        uint16_t segment;
        bool presented;
    };
    for (const Case c : {Case{0xA800, false}, Case{0xA000, true}}) {
        SCOPED_TRACE(testing::Message() << "segment " << std::hex << c.segment);
        PcFixture pc;
        Registers r{};
        r.ax = 0x0010;
        Interrupt(0x10, r);
        Idle();  // the mode set's picture shown
        const int before = pc.Host().Updates();
        const pc::PointWrite point{100, 14, 0x80, false};
        pc.Machine().WritePoints(c.segment, 0, &point, 1);
        Idle();
        EXPECT_EQ(pc.Host().Updates() > before, c.presented);
    }
}
