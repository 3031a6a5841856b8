/*
 * Checks the assembled board through the free functions that the program itself calls. A fixture
 * becomes the bound machine when it is built, so those calls reach the latest one unless Bind
 * picks another. Time is the host's virtual clock, moved by AdvanceMicros and by the idle step,
 * which is why exact microseconds can be expected.
 */
#include "pc/machine.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "host/input_event.h"
#include "support/pc_fixture.h"

namespace {

void ProgramChannel0(uint16_t divisor)
{
    // 36h selects channel 0 (top two bits 0) and access 3, low byte then high byte, so the two
    // data writes must come in that order.
    OutB(Port::PitControl, 0x36);
    OutB(Port::PitChannel0, static_cast<uint8_t>(divisor));
    OutB(Port::PitChannel0, static_cast<uint8_t>(divisor >> 8));
}

// Shared by the tests that install CountingHandler, so each sets it to 0 first.
int counted = 0;
// Sends no end of interrupt; ticks keep coming all the same, since the controller merely counts
// those commands.
void CountingHandler(void*, Registers&) { ++counted; }

}  // namespace

TEST(MachineClock, TicksFollowTheProgrammedRateOnTheVirtualClock)
{
    PcFixture pc;
    counted = 0;
    pc.Machine().SetVector(0x08, FarProc{&CountingHandler, nullptr});
    Idle();  // the power-on rate: one tick every 65536 counts, about 54.9 ms
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(pc.Host().NowMicros(), 54934u);  // 65536 counts at 1193 counts per ms

    ProgramChannel0(1193);  // one tick every millisecond exactly
    const uint64_t start = pc.Host().NowMicros();
    counted = 0;
    // One call with 33 ticks ahead sleeps through 33 periods and still delivers a tick for each;
    // the plain call after it gives one more.
    Idle(33);
    EXPECT_EQ(counted, 33);
    EXPECT_EQ(pc.Host().NowMicros() - start, 33000u);
    Idle();
    EXPECT_EQ(counted, 34);
}

TEST(MachineClock, TicksWaitWhileInterruptsAreDisabled)
{
    PcFixture pc;
    counted = 0;
    pc.Machine().SetVector(0x08, FarProc{&CountingHandler, nullptr});
    ProgramChannel0(1193);
    DisableInterrupts();
    // Five periods of 1 ms pass with interrupts off. The ticks are owed, not merged: once
    // interrupts are on again the handler runs five times.
    pc.Host().AdvanceMicros(5000);
    PollTimer();
    EXPECT_EQ(counted, 0);
    EnableInterrupts();
    PollTimer();
    EXPECT_EQ(counted, 5);
}

TEST(MachineIdle, AKeyWaitWakesAtTheNextEvent)
{
    PcFixture pc;
    pc.Host().Queue(500000, host::KeyEvent('a', 0x1E));
    Registers r{};
    r.ax = 0x0000;
    // AX=0000h waits for a key and returns scan code 1Eh in the high byte and 'a', 61h, in the low
    // one. The clock must stop at the event's own time, not at a later timer tick.
    Interrupt(0x16, r);
    EXPECT_EQ(r.ax, 0x1E61);
    EXPECT_EQ(pc.Host().NowMicros(), 500000u);
}

TEST(MachineIdle, ARetraceWaitSleepsUntilTheRetraceOnTheRealTimeline)
{
    PcFixture pc;  // retraceAlways off: the retrace comes at 70 Hz
    pc.Host().AdvanceMicros(2000);
    EXPECT_EQ(InB(Port::InputStatus1) & 0x08, 0);
    // At 70 Hz a period is 1000000 / 70, about 14286 microseconds. The sleep ends there, well
    // before the first timer tick at 54934.
    Idle();
    EXPECT_EQ(pc.Host().NowMicros(), 14286u);
    EXPECT_EQ(InB(Port::InputStatus1) & 0x08, 0x08);

    pc::MachineConfig virtualRetrace;
    virtualRetrace.retraceAlways = true;
    // Building this fixture binds it, so the InB below asks the headless machine, which reports a
    // retrace at 2000 microseconds already.
    PcFixture headless(virtualRetrace);
    headless.Host().AdvanceMicros(2000);
    EXPECT_EQ(InB(Port::InputStatus1) & 0x08, 0x08);
}

TEST(MachineIdle, ARetraceLookedForAfterAPeriodBeginsAtOnceAndThenKeepsTheRate)
{
    PcFixture pc;
    // Two periods end at 28572, so the look at 33000 comes late. It sees a retrace at once, and
    // the following ones are counted from there: 47286 and 61572.
    pc.Host().AdvanceMicros(33000);  // a frame that outlasted a period and its retrace
    EXPECT_EQ(InB(Port::InputStatus1) & 0x08, 0x08);
    for (const uint64_t next : {33000u + 14286u, 33000u + 2 * 14286u}) {
        pc.Host().AdvanceMicros(2000);
        EXPECT_EQ(InB(Port::InputStatus1) & 0x08, 0);
        Idle();
        EXPECT_EQ(pc.Host().NowMicros(), next);
        EXPECT_EQ(InB(Port::InputStatus1) & 0x08, 0x08);
    }
}

TEST(MachineKeyboard, HoldsFifteenKeystrokes)
{
    PcFixture pc;
    // Twenty keys, 'a' to 't', are offered; the buffer keeps the first fifteen, 'a' to 'o', and
    // refuses the rest.
    for (int i = 0; i < 20; ++i) pc.PressKey(static_cast<uint8_t>('a' + i));
    Idle();
    EXPECT_EQ(pc.Machine().Keyboard().Count(), 15);
    Registers r{};
    // AX=0100h only peeks: a clear zero flag says a key is waiting, and the count stays at 15.
    r.ax = 0x0100;
    Interrupt(0x16, r);
    EXPECT_FALSE(r.ZeroFlag());
    EXPECT_EQ(r.al(), 'a');
    EXPECT_EQ(pc.Machine().Keyboard().Count(), 15);
}

TEST(MachinePorts, SplitsWordWritesAndAnswersUnclaimedReadsWithFF)
{
    PcFixture pc;
    OutW(Port::SeqIndex, 0x0702);  // index 2 (Map Mask), then 07h to the data port
    EXPECT_EQ(pc.Machine().Adapter().MapMask(), 0x07);
    OutW(Port::DacWriteIndex, 0x1505);  // index 5 to 3C8h, then red 15h to 3C9h
    // The word write has already supplied red, so two more bytes, green and blue, complete the
    // entry.
    OutB(Port::DacData, 0x2A);
    OutB(Port::DacData, 0x3F);
    EXPECT_EQ(pc.Machine().DacUnit().Entry(5), (host::Rgb6{0x15, 0x2A, 0x3F}));
    EXPECT_EQ(InB(0x300), 0xFF);
}

TEST(MachineVideo, ModeSetLoadsTheStandardPaletteAndClearsMemory)
{
    PcFixture pc;
    // Gives the mode set something to clear.
    WriteByte(0xA000, 0, 0xFF);
    Registers r{};
    r.ax = 0x0010;
    Interrupt(0x10, r);
    EXPECT_EQ(pc.Machine().VideoMode(), 0x10);
    EXPECT_EQ(pc.Pixel(0, 0, 0), 0);
    const auto palette = pc.Machine().DacUnit().Palette();
    EXPECT_EQ(palette[6], (host::Rgb6{42, 21, 0}));    // entry 20: brown
    EXPECT_EQ(palette[8], (host::Rgb6{21, 21, 21}));   // entry 56
    EXPECT_EQ(palette[15], (host::Rgb6{63, 63, 63}));  // entry 63
    r.ax = 0x0F00;
    Interrupt(0x10, r);
    EXPECT_EQ(r.al(), 0x10);
}

TEST(MachineHeap, RefusesBlocksBeyondTheLimit)
{
    pc::MachineConfig config;
    config.heapLimitBytes = 1000;
    PcFixture pc(config);
    EXPECT_EQ(MaxAvail(), 1000u);
    void* a = GetMem(600);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(MaxAvail(), 400u);
    // One byte more than the 400 left is refused, and the refusal must not use up space: after the
    // free all 1000 bytes are available again.
    EXPECT_EQ(GetMem(401), nullptr);
    FreeMem(a, 600);
    EXPECT_EQ(MaxAvail(), 1000u);
}

TEST(MachineDrivers, AbsentDriversLeaveTheRegistersAlone)
{
    pc::MachineConfig config;
    config.mouse = false;
    config.xms = false;
    PcFixture pc(config);
    Registers r{};
    r.ax = 0x0003;
    Interrupt(0x33, r);
    EXPECT_EQ(r.ax, 0x0003);
    EXPECT_EQ(r.cx, 0);
    r.ax = 0x4300;
    Interrupt(0x2F, r);
    EXPECT_EQ(r.ax, 0x4300);
    r.ax = 0x4310;
    Interrupt(0x2F, r);
    // No XMS entry point is handed out; CallFar does nothing with an empty one.
    EXPECT_FALSE(r.proc);
}

TEST(MachineVideo, AStringStoreEqualsItsWordStores)
{
    struct Case {
        const char* name;
        uint8_t enableSetReset, setReset, bitMask, mapMask;
        uint16_t offset;
    };
    for (const Case c :
         {Case{"plain bytes", 0x00, 0x00, 0xFF, 0x0F, 2240}, Case{"set/reset colour", 0x0F, 0x05, 0xFF, 0x0F, 2240},
          Case{"set/reset colour 0, a clear", 0x0F, 0x00, 0xFF, 0x0F, 2240},
          Case{"set/reset colour 0Fh", 0x0F, 0x0F, 0xFF, 0x0F, 2240}, Case{"map mask 07h", 0x00, 0x00, 0xFF, 0x07, 100},
          Case{"bit mask keeps latched pixels", 0x0F, 0x0A, 0x3C, 0x0F, 3000},
          Case{"wrapping at the segment's end", 0x00, 0x00, 0xFF, 0x0F, 0x7FF0}}) {
        SCOPED_TRACE(c.name);
        PcFixture words, string;
        for (PcFixture* pc : {&words, &string}) {
            // The port and memory functions reach the bound machine, so each must be bound before
            // it is set up or written to.
            pc::Bind(&pc->Machine());
            for (uint32_t i = 0; i < 0x10000; ++i) {
                // The multiplier is odd, so each offset gets a different 32-bit value and a byte
                // stored or kept at the wrong place shows up.
                pc->Machine().Adapter().Planes()[i] = i * 2654435761u;
            }
            OutW(Port::GcIndex, static_cast<uint16_t>(c.enableSetReset << 8 | Gc::EnableSetReset));
            OutW(Port::GcIndex, static_cast<uint16_t>(c.setReset << 8 | Gc::SetReset));
            OutW(Port::GcIndex, static_cast<uint16_t>(c.bitMask << 8 | Gc::BitMask));
            OutW(Port::SeqIndex, static_cast<uint16_t>(c.mapMask << 8 | Seq::MapMask));
            // Both machines need equal latches, because a bit mask such as 3Ch takes the other
            // pixels from them. The stores below do no reads, so these latches last through the
            // whole run.
            ReadByte(0xA800, 0);  // latches from a byte of the other page
        }
        pc::Bind(&words.Machine());
        // Forty words are 80 bytes. From 7FF0h they run to 803Fh, across the boundary between the
        // two pages.
        for (uint16_t i = 0; i < 40; ++i) WriteWord(0xA000, static_cast<uint16_t>(c.offset + 2 * i), 0x12C3);
        pc::Bind(&string.Machine());
        StoreWords(0xA000, c.offset, 0x12C3, 40);
        const uint32_t* a = words.Machine().Adapter().Planes();
        const uint32_t* b = string.Machine().Adapter().Planes();
        // Comparing all 64K offsets also catches stores outside the run.
        EXPECT_TRUE(std::equal(a, a + 0x10000, b));
    }
}

TEST(Machine, TwoMachinesKeepTheirOwnState)
{
    PcFixture first;
    PcFixture second;  // bound now
    ProgramChannel0(1193);
    Registers r{};
    r.ax = 0x0010;
    Interrupt(0x10, r);
    OutW(Port::SeqIndex, 0x0302);
    // Goes straight into the second machine's buffer, with no idle pass needed.
    second.Machine().Deliver(host::KeyEvent('x', 0x2D));
    void* block = GetMem(100);

    struct Case {
        const char* name;
        PcFixture& pc;
        uint32_t divisor;
        uint8_t mapMask, mode;
        int keys;
        uint32_t heapUsed;
    };
    // The first machine must still show its power-on values, although it was built before the
    // calls that changed the second.
    for (const Case& c :
         {Case{"first", first, 65536, 0x0F, 0x03, 0, 0}, Case{"second", second, 1193, 0x03, 0x10, 1, 100}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.pc.Machine().Timer().Divisor(0), c.divisor);
        EXPECT_EQ(c.pc.Machine().Adapter().MapMask(), c.mapMask);
        EXPECT_EQ(c.pc.Machine().VideoMode(), c.mode);
        EXPECT_EQ(c.pc.Machine().Keyboard().Count(), c.keys);
        EXPECT_EQ(c.pc.Machine().HeapUsed(), c.heapUsed);
    }
    // The second machine is still bound, so the block returns to the heap it came from.
    FreeMem(block, 100);
}
