/*
 * Tests the display layer against an emulated PC, reading results back as pixels, adapter
 * registers, port traces and host time. The first group pins down how the adapter combines
 * latches, Bit Mask, Set/Reset and Map Mask, which the drawing tests after it rely on. Most tests
 * paint a contrasting background or leave awkward register values first, so that a routine which
 * misses a pixel or trusts an old register shows up. A fresh TestMachine in each case keeps memory
 * and registers from carrying over.
 */
#include "screen/display.h"

#include <gtest/gtest.h>

#include "fixture/test_machine.h"
#include "screen/screen_state.h"

namespace {

using pc::PortAccess;

// A word write to an index port puts the low byte in the index register and the high byte in the
// data port that follows it.
void SetGc(uint8_t index, uint8_t value) { OutW(Port::GcIndex, static_cast<uint16_t>(value << 8 | index)); }
void SetMapMask(uint8_t planes) { OutW(Port::SeqIndex, static_cast<uint16_t>(planes << 8 | Seq::MapMask)); }

// Paints pixels of page 0 one by one, as the point plotter does: Set/Reset carries the
// colour, the Bit Mask selects the pixel, and the byte is read just before it is written.
void Plot(int x, int y, uint8_t colour, uint8_t page = 0)
{
    const auto segment = static_cast<uint16_t>(0xA000 + page * 0x800);
    const auto offset = static_cast<uint16_t>(y * 80 + x / 8);
    SetGc(Gc::EnableSetReset, 0x0F);
    SetGc(Gc::SetReset, colour);
    SetGc(Gc::BitMask, static_cast<uint8_t>(0x80 >> (x % 8)));
    // The value read is not used: the read loads the latches, which supply the seven pixels that
    // the Bit Mask shuts out.
    ReadByte(segment, offset);
    // The byte written has no effect on the colour, since Set/Reset is enabled for all four
    // planes.
    WriteByte(segment, offset, 0xFF);
}

// The colours of pixels x0..x1 of row y of a page.
std::vector<uint8_t> Row(TestMachine& pc, int page, int y, int x0, int x1)
{
    std::vector<uint8_t> colours;
    for (int x = x0; x <= x1; ++x) colours.push_back(pc.Pixel(page, x, y));
    return colours;
}

TEST(WriteSemantics, MaskedWriteChangesOnlyTheSelectedPixels)
{
    TestMachine pc;
    const uint8_t colours[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int x = 0; x < 8; ++x) Plot(x, 0, colours[x]);
    for (int x = 0; x < 8; ++x) ASSERT_EQ(pc.Pixel(0, x, 0), colours[x]);

    // Pixels 2-5 take colour 14 in one read-modify-write; the others keep theirs.
    SetGc(Gc::EnableSetReset, 0x0F);
    SetGc(Gc::SetReset, 14);
    // 3Ch is 00111100b; bit 7 is the leftmost pixel, so the set bits 5 to 2 are pixels 2 to 5.
    SetGc(Gc::BitMask, 0x3C);
    ReadByte(0xA000, 0);
    WriteByte(0xA000, 0, 0x00);
    EXPECT_EQ(Row(pc, 0, 0, 0, 7), (std::vector<uint8_t>{1, 2, 14, 14, 14, 14, 7, 8}));
}

TEST(WriteSemantics, WithoutTheLatchReadOtherPixelsTakeTheLatchedByte)
{
    TestMachine pc;
    Plot(0, 1, 9);        // row 1, byte 80: pixel 0 colour 9
    ReadByte(0xA000, 0);  // latches now hold byte 0, all colour 0
    SetGc(Gc::EnableSetReset, 0x0F);
    SetGc(Gc::SetReset, 4);
    // Only pixel 7 takes the new colour; pixels 0 to 6 are filled from the latches, whichever byte
    // those were loaded from.
    SetGc(Gc::BitMask, 0x01);
    WriteByte(0xA000, 80, 0x00);      // pixel 7 of row 1, no read of that byte first
    EXPECT_EQ(pc.Pixel(0, 0, 1), 0);  // lost: the latch had colour 0 there
    EXPECT_EQ(pc.Pixel(0, 7, 1), 4);
}

TEST(WriteSemantics, PlanesTakeTheWrittenByteWithoutEnableSetReset)
{
    TestMachine pc;
    SetGc(Gc::EnableSetReset, 0x00);
    SetGc(Gc::BitMask, 0xFF);
    SetMapMask(0x05);  // planes 0 and 2
    // F0h sets the left four pixels in planes 0 and 2, which have the values 1 and 4, hence colour
    // 5.
    WriteByte(0xA000, 0, 0xF0);
    SetMapMask(0x0F);
    EXPECT_EQ(Row(pc, 0, 0, 0, 7), (std::vector<uint8_t>{5, 5, 5, 5, 0, 0, 0, 0}));
}

TEST(FillRect, CoversWholeBytes)
{
    struct Case {
        uint16_t x, width;
        int first, last;
    };
    // Width 36 rounds to 40 and 37 to 42, both 5 bytes from column 12, so pixels 96 to 135. Width
    // 33 rounds to 34, or 4 bytes, and from column 1 it ends at pixel 39.
    for (const Case c : {Case{101, 36, 96, 135}, Case{101, 37, 96, 135}, Case{9, 33, 8, 39}, Case{100, 229, 96, 327},
                         Case{100, 445, 96, 543}, Case{0, 640, 0, 639}}) {
        SCOPED_TRACE(testing::Message() << "x=" << c.x << " width=" << c.width);
        TestMachine pc;
        // No Map Mask is set beforehand; the colour 15 expected below relies on the machine
        // starting with all four planes enabled.
        FillRect(c.x, 20, c.width, 10, 0xFF, 0);
        // The first and last rows of the fill; rows 19 and 30 just outside are checked after the
        // loop.
        for (const int y : {20, 29}) {
            // The two guards keep the neighbour checks on the row when a fill starts at pixel 0 or
            // ends at pixel 639.
            if (c.first > 0) {
                EXPECT_EQ(pc.Pixel(0, c.first - 1, y), 0);
            }
            EXPECT_EQ(pc.Pixel(0, c.first, y), 15);
            EXPECT_EQ(pc.Pixel(0, c.last, y), 15);
            if (c.last < 639) {
                EXPECT_EQ(pc.Pixel(0, c.last + 1, y), 0);
            }
        }
        EXPECT_EQ(pc.Pixel(0, c.first, 19), 0);
        EXPECT_EQ(pc.Pixel(0, c.first, 30), 0);
        EXPECT_EQ(pc.Machine().Adapter().MapMask(), 0x0F);
    }
}

TEST(FillRect, NarrowWidthsAndZeroHeightWriteNothing)
{
    struct Case {
        uint16_t width, height;
    };
    // Width 3 rounds to 6, which is still less than one byte, so it draws as little as width 0
    // does.
    for (const Case c : {Case{0, 10}, Case{3, 10}, Case{40, 0}}) {
        SCOPED_TRACE(testing::Message() << "width=" << c.width << " height=" << c.height);
        TestMachine pc;
        FillRect(16, 5, c.width, c.height, 0xFF, 0);
        for (int x = 0; x < 80; ++x) ASSERT_EQ(pc.Pixel(0, x, 5), 0) << x;
    }
}

TEST(FillRect, ClearsAndPaintsTheChosenPageOnly)
{
    TestMachine pc;
    FillRect(0, 0, 640, 350, 0xFF, 1);
    // Clears rows 0 to 11 of the white page, so the boundary falls between rows 11 and 12.
    FillRect(0, 0, 640, 12, 0x00, 1);
    for (const int x : {0, 320, 639}) {
        EXPECT_EQ(pc.Pixel(1, x, 0), 0);
        EXPECT_EQ(pc.Pixel(1, x, 11), 0);
        EXPECT_EQ(pc.Pixel(1, x, 12), 15);
        EXPECT_EQ(pc.Pixel(1, x, 349), 15);
        EXPECT_EQ(pc.Pixel(0, x, 100), 0);
    }
    EXPECT_EQ(pc.Machine().Adapter().MapMask(), 0x0F);
}

// Plane 3 carries the value 8 of a colour. With it masked off, a zero fill removes the lower three
// bits only: 13 (1101b) becomes 8 and 7 (0111b) becomes 0.
TEST(FillRect, WithMapMask07KeepsOnlyTheBrightBit)
{
    TestMachine pc;
    struct Case {
        uint8_t before, after;
    };
    const Case cases[] = {{13, 8}, {7, 0}, {15, 8}, {8, 8}, {0, 0}};
    // Each colour sits in a byte of its own, at pixel 3, so the one 40-pixel fill below covers all
    // five cases.
    for (int i = 0; i < 5; ++i) Plot(8 * i + 3, 40, cases[i].before);
    SetMapMask(0x07);
    // FillRect uses the caller's Map Mask for the fill and puts back 0Fh only afterwards, as the
    // final check confirms.
    FillRect(0, 40, 40, 1, 0x00, 0);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(static_cast<int>(cases[i].before));
        EXPECT_EQ(pc.Pixel(0, 8 * i + 3, 40), cases[i].after);
    }
    EXPECT_EQ(pc.Machine().Adapter().MapMask(), 0x0F);
}

TEST(FillRect, LeavesTheRegistersForWholeByteWrites)
{
    TestMachine pc;
    Plot(0, 0, 9);  // Enable Set/Reset 0Fh and a one-pixel Bit Mask, as points leave them
    // Tracing starts after Plot, so the trace holds the port writes of FillRect alone.
    pc.Machine().StartTrace();
    FillRect(0, 0, 8, 1, 0x00, 0);
    // In the word writes the low byte is the register: 0001h puts 00h in register 1 and FF08h puts
    // FFh in register 8. Both Map Mask writes come last, after the fill.
    const std::vector<PortAccess> expected{{PortAccess::Kind::OutW, Port::GcIndex, 0x0001},
                                           {PortAccess::Kind::OutW, Port::GcIndex, 0xFF08},
                                           {PortAccess::Kind::OutB, Port::SeqIndex, 0x02},
                                           {PortAccess::Kind::OutB, Port::SeqData, 0x0F}};
    EXPECT_EQ(pc.PortTrace(), expected);
    EXPECT_EQ(pc.Machine().Adapter().GcRegister(Gc::EnableSetReset), 0x00);
    EXPECT_EQ(pc.Machine().Adapter().GcRegister(Gc::BitMask), 0xFF);
    EXPECT_EQ(pc.Pixel(0, 0, 0), 0);
}

TEST(FrameRect, DrawsTheEdgesAndBlanksInsideTheSides)
{
    struct Case {
        uint16_t height;
        int bottom;
    };
    // The bottom row is 90 + height - 1, so 113 for height 24 and 248 for height 159.
    for (const Case c : {Case{24, 113}, Case{159, 248}}) {
        SCOPED_TRACE(c.height);
        TestMachine pc;
        // On a white page the blanked pixels beside the sides stand out, while the edge rows are
        // blackened so that the drawn lines do.
        FillRect(0, 0, 640, 350, 0xFF, 0);
        FillRect(0, 0, 640, 350, 0x00, 1);
        FillRect(0, 90, 640, 1, 0x00, 0);  // the top edge row and the one below it black
        FillRect(0, c.bottom, 640, 1, 0x00, 0);
        DrawPage = 0;
        FrameRect(100, 90, 445, c.height);

        for (const int y : {90, c.bottom}) {
            EXPECT_EQ(pc.Pixel(0, 95, y), 0);
            EXPECT_EQ(pc.Pixel(0, 96, y), 15);
            EXPECT_EQ(pc.Pixel(0, 320, y), 15);
            EXPECT_EQ(pc.Pixel(0, 543, y), 15);
            EXPECT_EQ(pc.Pixel(0, 544, y), 0);
        }
        for (const int y : {91, c.bottom - 1}) {
            // The left side byte is 80h over pixels 96 to 103, so one lit pixel and seven blank
            // ones; pixel 104 belongs to the next byte and stays white. The right side mirrors
            // this with 01h over pixels 536 to 543.
            std::vector<uint8_t> left{15, 0, 0, 0, 0, 0, 0, 0, 15};
            EXPECT_EQ(Row(pc, 0, y, 96, 104), left) << "row " << y;
            std::vector<uint8_t> right{15, 0, 0, 0, 0, 0, 0, 0, 15};
            EXPECT_EQ(Row(pc, 0, y, 535, 543), right) << "row " << y;
            EXPECT_EQ(pc.Pixel(0, 95, y), 15);  // outside: untouched
            EXPECT_EQ(pc.Pixel(0, 544, y), 15);
            EXPECT_EQ(pc.Pixel(0, 320, y), 15);  // inside: untouched
        }
        EXPECT_EQ(pc.Pixel(1, 96, 90), 0);  // page 0 only
        EXPECT_EQ(pc.Machine().Adapter().MapMask(), 0x0F);
    }
}

TEST(FrameRect, HeightsBelowTwoDrawNothing)
{
    // Row 90 of a new machine is black, so a stray edge would show as colour 15.
    for (const uint16_t height : {0, 1}) {
        SCOPED_TRACE(height);
        TestMachine pc;
        FrameRect(100, 90, 445, height);
        for (const int x : {96, 320, 543}) EXPECT_EQ(pc.Pixel(0, x, 90), 0);
    }
}

TEST(ClearRows, BlanksTheRowsWhateverEnableSetResetHolds)
{
    // With 0Fh the planes take Set/Reset instead of the stored word, so a leftover colour 7 would
    // be painted if ClearRows did not zero that register.
    for (const uint8_t enable : {0x00, 0x0F}) {
        SCOPED_TRACE(static_cast<int>(enable));
        TestMachine pc;
        FillRect(0, 0, 640, 350, 0xFF, 0);
        FillRect(0, 0, 640, 350, 0xFF, 1);
        SetGc(Gc::EnableSetReset, enable);
        SetGc(Gc::SetReset, 0x07);  // a drawing colour left behind
        SetGc(Gc::BitMask, 0x10);
        SetMapMask(0x0F);
        // The cleared rows run from 12 to 12 + 326 - 1 = 337; rows 11 and 338 must stay white.
        ClearRows(1, 12, 326);

        for (const int x : {0, 333, 639}) {
            EXPECT_EQ(pc.Pixel(1, x, 11), 15);
            EXPECT_EQ(pc.Pixel(1, x, 12), 0);
            EXPECT_EQ(pc.Pixel(1, x, 337), 0);
            EXPECT_EQ(pc.Pixel(1, x, 338), 15);
            EXPECT_EQ(pc.Pixel(0, x, 200), 15);
        }
        const pc::Ega& ega = pc.Machine().Adapter();
        EXPECT_EQ(ega.GcRegister(Gc::SetReset), 0x00);
        EXPECT_EQ(ega.GcRegister(Gc::BitMask), 0xFF);
        EXPECT_EQ(ega.GcRegister(Gc::EnableSetReset), enable);
        EXPECT_EQ(ega.MapMask(), 0x0F);
    }
}

TEST(ShowPage, SelectsTheDisplayStart)
{
    struct Case {
        uint8_t page;
        uint16_t start;
    };
    // Page 1 starts 800h segments above page 0, which is 8000h bytes.
    for (const Case c : {Case{1, 0x8000}, Case{0, 0x0000}}) {
        SCOPED_TRACE(static_cast<int>(c.page));
        TestMachine pc;
        InitDisplay();
        ShowPage(c.page);
        EXPECT_EQ(pc.Machine().DisplayStart(), c.start);
        EXPECT_EQ(pc.Machine().DisplayedPage(), c.page);
        // The count of 1 is the ShowPage call; InitDisplay adds none.
        EXPECT_EQ(pc.Host().PageSelects(), 1);
    }
}

TEST(ShowPage, ShowsWhatWasDrawnIntoThatPage)
{
    TestMachine pc;
    InitDisplay();
    // Drawn on page 1 while page 0 is displayed, so it must stay hidden until the pages switch.
    Plot(5, 7, 15, 1);
    std::vector<uint8_t> shown(host::FramePixels);
    // Fetches the shown frame anew on each call, so each check sees the page displayed at that
    // moment.
    const auto pixel = [&] {
        pc.Machine().ShownFrame().ColourNumbers(std::span<uint8_t, host::FramePixels>(shown));
        return shown[7 * host::FrameWidth + 5];
    };
    EXPECT_EQ(pixel(), 0);
    ShowPage(1);
    EXPECT_EQ(pixel(), 15);
    ShowPage(0);
    EXPECT_EQ(pixel(), 0);
}

TEST(WaitRetrace, ReturnsAtOnceDuringARetraceAndWaitsOtherwise)
{
    TestMachine pc;
    pc.Machine().StartTrace();
    WaitRetrace();  // power-on falls into a retrace
    EXPECT_EQ(pc.Host().NowMicros(), 0u);
    // A single status read proves that the loop ended on its first test.
    ASSERT_EQ(pc.PortTrace().size(), 1u);
    EXPECT_EQ(pc.PortTrace()[0].port, Port::InputStatus1);

    // Moves the clock past the retrace in progress at power-on, so that the next call has to wait.
    pc.Host().AdvanceMicros(5000);
    WaitRetrace();
    EXPECT_NE(InB(Port::InputStatus1) & 0x08, 0);
    EXPECT_GT(pc.Host().NowMicros(), 5000u);
    // The limit allows at most 15 ms of waiting, counted from the 5 ms mark.
    EXPECT_LT(pc.Host().NowMicros(), 20000u);
    WaitRetrace();  // still in that retrace: no wait
    EXPECT_NE(InB(Port::InputStatus1) & 0x08, 0);
}

TEST(SetDacEntry, WritesIndexThenRedGreenBlue)
{
    TestMachine pc;
    pc.Machine().StartTrace();
    // Three different levels reveal a swapped colour component, which a grey would hide.
    SetDacEntry(57, 10, 20, 30);
    const std::vector<PortAccess> expected{{PortAccess::Kind::OutB, Port::DacWriteIndex, 57},
                                           {PortAccess::Kind::OutB, Port::DacData, 10},
                                           {PortAccess::Kind::OutB, Port::DacData, 20},
                                           {PortAccess::Kind::OutB, Port::DacData, 30}};
    EXPECT_EQ(pc.PortTrace(), expected);
    const host::Rgb6 e = pc.Machine().DacUnit().Entry(57);
    EXPECT_EQ(e.red, 10);
    EXPECT_EQ(e.green, 20);
    EXPECT_EQ(e.blue, 30);
}

TEST(VideoMode, SavedModeComesBack)
{
    TestMachine pc;
    // The mode has to be read before InitDisplay replaces it, since nothing else here keeps it.
    const uint8_t saved = GetVideoMode();
    EXPECT_EQ(saved, 0x03);
    InitDisplay();
    EXPECT_EQ(GetVideoMode(), 0x10);
    SetVideoMode(saved);
    EXPECT_EQ(pc.Machine().VideoMode(), 0x03);
}

TEST(InitDisplay, VgaPresentFromTheDisplayCombinationCode)
{
    struct Case {
        uint8_t code;
        uint8_t vga;
    };
    // Only 08h of these codes has bit 3 set; 04h and 07h must read as no VGA.
    for (const Case c : {Case{0x08, 8}, Case{0x04, 0}, Case{0x07, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.code));
        pc::MachineConfig config;
        config.displayCode = c.code;
        TestMachine pc(config);
        InitDisplay();
        EXPECT_EQ(VgaPresent, c.vga);
    }
}

TEST(InitDisplay, SetsTheModeWithTheGreyRamps)
{
    TestMachine pc;
    // Fills the page first, so the black pixel found after InitDisplay shows that the mode set
    // cleared memory.
    FillRect(0, 0, 640, 350, 0xFF, 0);
    InitDisplay();
    EXPECT_EQ(pc.Machine().VideoMode(), 0x10);
    EXPECT_EQ(pc.Pixel(0, 320, 175), 0);  // memory cleared

    const uint8_t ramp[8] = {0, 12, 18, 22, 33, 40, 52, 63};
    // The palette is looked up by colour number, not by DAC entry: InitDisplay writes entry 20 for
    // colour 6 and entries 56 to 62 for colours 8 to 14.
    const auto palette = pc.Machine().DacUnit().Palette();
    for (int c = 0; c < 16; ++c) {
        SCOPED_TRACE(c);
        // Colours 8 to 14 reuse the levels of 1 to 7, so colour 10 reads ramp[3], 22. Colours 0
        // and 15 are not written by InitDisplay and keep black and full white.
        const uint8_t grey = c == 0 ? 0 : c == 15 ? 63 : ramp[c < 8 ? c : c - 7];
        EXPECT_EQ(palette[c].red, grey);
        EXPECT_EQ(palette[c].green, grey);
        EXPECT_EQ(palette[c].blue, grey);
    }
}

TEST(InitDisplay, ReadsTheMouseBackFromWhereItPutIt)
{
    struct Case {
        bool mouse;
        uint16_t x, y;
    };
    // Without a mouse the zeroed registers come back unchanged, which gives (0, 0).
    for (const Case c : {Case{true, 32, 32}, Case{false, 0, 0}}) {
        SCOPED_TRACE(c.mouse);
        pc::MachineConfig config;
        config.mouse = c.mouse;
        TestMachine pc(config);
        InitDisplay();
        EXPECT_EQ(MouseStartX, c.x);
        EXPECT_EQ(MouseStartY, c.y);
    }
}

}  // namespace
