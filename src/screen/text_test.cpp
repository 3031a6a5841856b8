/*
 * Tests the text drawing on an emulated adapter by reading back pixels, port writes and registers.
 * Expected ink comes from the font's own bitmaps through GlyphInk, or from a second text drawn
 * elsewhere that must look the same. Where stray writes matter, PaintPattern lays a varied
 * background first and Pixels takes the picture before and after.
 */
#include "screen/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "fixture/test_machine.h"
#include "screen/display.h"
#include "screen/font.h"

namespace {

using pc::PortAccess;

// Paints every pixel of rows y0..y1 of a page in a colour that changes from pixel to
// pixel, so that any stray write shows.
void PaintPattern(int page, int y0, int y1)
{
    // Page 1 starts 0x800 paragraphs, or 32 KB, after page 0: segment A800h.
    const auto segment = static_cast<uint16_t>(0xA000 + page * 0x800);
    // A word written to the index port carries the register number in its low byte and the value
    // in its high byte. With Set/Reset enabled on all planes, the colour comes from that register
    // and not from the byte written.
    OutW(Port::GcIndex, 0x0F00 | Gc::EnableSetReset);
    for (int y = y0; y <= y1; ++y) {
        for (int x = 0; x < 640; ++x) {
            // Stepping by 7 modulo 16 gives neighbours different colours, and any 16 pixels in a
            // row show all 16.
            OutW(Port::GcIndex, static_cast<uint16_t>(((x * 7 + y * 3) % 16) << 8 | Gc::SetReset));
            OutW(Port::GcIndex, static_cast<uint16_t>((0x80 >> (x % 8)) << 8 | Gc::BitMask));
            const auto offset = static_cast<uint16_t>(y * 80 + x / 8);
            // The read loads the latches, from which the seven pixels outside the Bit Mask are
            // written back; without it they would take on stale data.
            ReadByte(segment, offset);
            WriteByte(segment, offset, 0xFF);
        }
    }
}

std::vector<uint8_t> Pixels(TestMachine& pc, int page, int y0, int y1)
{
    // Pixel (x, y) ends up at (y - y0) * 640 + x, the index the tests below use.
    std::vector<uint8_t> pixels;
    for (int y = y0; y <= y1; ++y) {
        for (int x = 0; x < 640; ++x) pixels.push_back(pc.Pixel(page, x, y));
    }
    return pixels;
}

bool GlyphInk(uint8_t code, int r, int column)
{
    const GlyphDescriptor g = Glyph(code);
    // Positions outside the bitmap count as no ink, so callers can also probe the pixels around a
    // glyph, with negative columns to its left.
    if (r < 0 || r >= g.rows || column < 0 || column >= 8 * g.bytesPerRow) return false;
    return (GlyphArea()[g.offset + r * g.bytesPerRow + column / 8] & (0x80 >> (column % 8))) != 0;
}

TEST(TextWidth, SumsTheAdvances)
{
    struct Case {
        const char* text;
        uint16_t width;
    };
    // The last case holds codes without a glyph, which add nothing; the space has a width of 6
    // although it shows no ink.
    for (const Case c : {Case{"", 0}, Case{"(Y/N) ", 40}, Case{"[YES] ", 38}, Case{"[NO] ", 32}, Case{"SETUP:", 44},
                         Case{"YES", 22}, Case{"NO", 16}, Case{"ON", 16}, Case{"OFF", 21}, Case{"Intro message? ", 97},
                         Case{" ", 6}, Case{"\x01\x1F\x81\xFF", 0}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextWidth(c.text), c.width);
    }
}

// Every glyph, at every shift, lands pixel for pixel where its bitmap says, in the
// drawing colour, and nothing else changes.
TEST(DrawText, PaintsEachGlyphExactlyAtEveryShift)
{
    TestMachine pc;
    for (int code = 33; code <= 128; ++code) {
        for (int shift = 0; shift < 8; ++shift) {
            SCOPED_TRACE(testing::Message() << "code " << code << " shift " << shift);
            // Clears rows 20-32 while the glyph starts on row 21, so the row above it is checked
            // as well.
            FillRect(0, 20, 640, 13, 0x00, 0);
            // 160 is a multiple of 8, so the shift is exactly the bit position of the pen in its
            // byte. The checked window begins one byte earlier, at 152, to catch ink spilling to
            // the left.
            const int x = 160 + shift;
            DrawText(static_cast<uint16_t>(x), 21, 12, 0, ShortString(std::string(1, static_cast<char>(code))));
            for (int y = 20; y <= 32; ++y) {
                for (int px = 152; px < 184; ++px) {
                    const bool ink = GlyphInk(static_cast<uint8_t>(code), y - 21, px - x);
                    ASSERT_EQ(pc.Pixel(0, px, y), ink ? 12 : 0) << "pixel " << px << "," << y;
                }
            }
        }
    }
}

TEST(DrawText, ChangesOnlyInkPixelsAndColourZeroRemovesThem)
{
    TestMachine pc;
    PaintPattern(0, 40, 52);
    const std::vector<uint8_t> before = Pixels(pc, 0, 40, 52);

    DrawText(101, 41, 15, 0, "_");
    std::vector<uint8_t> expected = before;
    // The text starts on row 41, so its row 8 is screen row 49, and the picture begins at row 40:
    // pixel 101 is element 9 * 640 + 101 = 5861.
    for (int x = 101; x < 106; ++x) expected[(49 - 40) * 640 + x] = 15;  // the underscore: row 8 of the line
    EXPECT_EQ(Pixels(pc, 0, 40, 52), expected);

    // Colour 0 is a colour like the others: the ink pixels must become 0, not keep the 15 drawn
    // before.
    DrawText(101, 41, 0, 0, "_");
    for (int x = 101; x < 106; ++x) expected[(49 - 40) * 640 + x] = 0;
    EXPECT_EQ(Pixels(pc, 0, 40, 52), expected);
}

TEST(DrawText, AtShiftZeroTheSecondWriteOfEachByteIsMasked00)
{
    TestMachine pc;
    PaintPattern(0, 60, 72);
    const std::vector<uint8_t> before = Pixels(pc, 0, 60, 72);
    pc.Machine().StartTrace();
    DrawText(200, 61, 14, 0, "H");  // ink 7 pixels wide: byte column 25 only

    std::vector<uint8_t> masks;
    for (const PortAccess& a : pc.PortTrace()) {
        // The set-up registers are written as words to the index port, so the byte writes to the
        // data port are just the Bit Masks of the glyph bytes.
        if (a.kind == PortAccess::Kind::OutB && a.port == Port::GcData) masks.push_back(static_cast<uint8_t>(a.value));
    }
    // H has one byte to a row and each byte is painted in two writes, so the count is twice its
    // rows. The odd elements are the second writes.
    ASSERT_EQ(masks.size(), 2u * Glyph('H').rows);
    // Nothing is rotated out of the byte at shift 0. With mask 00h the adapter writes the latches
    // back, so the neighbouring byte is touched but unchanged.
    for (size_t i = 1; i < masks.size(); i += 2) EXPECT_EQ(masks[i], 0x00) << "byte " << i / 2;

    const std::vector<uint8_t> after = Pixels(pc, 0, 60, 72);
    for (int y = 0; y <= 12; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (x >= 200 && x < 208) continue;
            ASSERT_EQ(after[y * 640 + x], before[y * 640 + x]) << x << "," << 60 + y;
        }
    }
}

TEST(DrawText, WideGlyphAtShiftSevenSpansThreeBytes)
{
    TestMachine pc;
    // Pen 15 is byte 1 with shift 7, so the ink has one pixel in byte 1, eight in byte 2 and the
    // last two, 24 and 25, in byte 3.
    DrawText(15, 100, 15, 0, "W");  // byte column 1, shift 7: ink columns 15-25
    const std::set<int> three{1, 2, 3};
    for (int r = 2; r <= 8; ++r) {
        std::set<int> bytes;
        for (int x = 0; x < 40; ++x) {
            if (pc.Pixel(0, x, 100 + r) != 0) bytes.insert(x / 8);
        }
        // The rows with both outer strokes reach all three bytes; the rest stay inside them.
        if (r <= 5) {
            EXPECT_EQ(bytes, three) << "row " << r;
        } else {
            EXPECT_TRUE(std::includes(three.begin(), three.end(), bytes.begin(), bytes.end())) << "row " << r;
        }
    }
}

TEST(DrawText, CodesWithoutGlyphsNeitherDrawNorAdvance)
{
    TestMachine pc;
    // The literal is split because B is a hexadecimal digit and would otherwise be read as part of
    // the escape before it.
    DrawText(50, 10, 15, 0,
             "A\x01\x1F\x80"
             "B");  // 128 is the degree sign
    DrawText(50, 30, 15, 0,
             "A\x81\xC0\xFE\xFF"
             "B");
    DrawText(50, 50, 15, 0, "AB");
    DrawText(50, 70, 15, 0, "A B");
    DrawText(50 + TextWidth("A "), 90, 15, 0, "B");
    for (int r = 0; r < 11; ++r) {
        for (int x = 40; x < 90; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << r);
            // Row 30 has four codes without glyphs between A and B and must match the plain AB on
            // row 50.
            EXPECT_EQ(pc.Pixel(0, x, 30 + r), pc.Pixel(0, x, 50 + r));
            const bool b = GlyphInk('B', r, x - (50 + TextWidth("A ")));
            const bool a = GlyphInk('A', r, x - 50);
            EXPECT_EQ(pc.Pixel(0, x, 70 + r), a || b ? 15 : 0) << "the space moves the pen 6 pixels";
            EXPECT_EQ(pc.Pixel(0, x, 90 + r), b ? 15 : 0);
        }
    }
    EXPECT_NE(pc.Pixel(0, 50 + 8 + 1, 10 + 0), 0) << "the degree sign is drawn";
}

TEST(DrawText, ContinuesAtThePenOfTheTextBefore)
{
    TestMachine pc;
    const ShortString first = "Obj duration:";
    DrawText(403, 0, 7, 1, first);
    // The second text starts at the first one's x plus its width, so the bit position within the
    // byte must come out the same as when the pen runs on through a single text.
    DrawText(static_cast<uint16_t>(403 + TextWidth(first)), 0, 7, 1, "800");
    DrawText(403, 20, 7, 1, "Obj duration:800");
    for (int r = 0; r < 11; ++r) {
        // Both versions are on page 1, 20 rows apart, and compared from 400, three pixels before
        // the text, up to the right edge.
        for (int x = 400; x < 640; ++x) ASSERT_EQ(pc.Pixel(1, x, r), pc.Pixel(1, x, 20 + r)) << x << "," << r;
    }
}

TEST(DrawText, PageOneIsA800AndEveryOtherValuePageZero)
{
    struct Case {
        uint8_t page;
        int drawn;
        int blank;
    };
    for (const Case c : {Case{0, 0, 1}, Case{1, 1, 0}, Case{2, 0, 1}, Case{255, 0, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.page));
        // A new machine for each case, so ink from the previous one cannot be found on the page
        // that should be blank.
        TestMachine pc;
        DrawText(0, 0, 15, c.page, "I");
        EXPECT_EQ(pc.Pixel(c.drawn, 0, 4), 15);
        EXPECT_EQ(pc.Pixel(c.blank, 0, 4), 0);
    }
}

TEST(DrawText, LeavesTheGraphicsControllerForPoints)
{
    TestMachine pc;
    pc.Machine().StartTrace();
    DrawText(10, 10, 0x1B, 0, "");
    // The registers are set even for an empty text, and in this order, with the Bit Mask's index
    // selected last so that later data writes go to it. The colour 1Bh is passed on uncut in the
    // third write.
    const std::vector<PortAccess> expected{{PortAccess::Kind::OutW, Port::GcIndex, 0x0005},
                                           {PortAccess::Kind::OutW, Port::GcIndex, 0x0F01},
                                           {PortAccess::Kind::OutW, Port::GcIndex, 0x1B00},
                                           {PortAccess::Kind::OutB, Port::GcIndex, 0x08}};
    EXPECT_EQ(pc.PortTrace(), expected);
    EXPECT_EQ(pc.Pixel(0, 10, 10), 0) << "an empty text draws nothing";

    DrawText(10, 10, 9, 0, "Ok");
    EXPECT_EQ(pc.Machine().Adapter().GcRegister(Gc::Mode), 0x00);
    EXPECT_EQ(pc.Machine().Adapter().GcRegister(Gc::EnableSetReset), 0x0F);
    EXPECT_EQ(pc.Machine().Adapter().GcRegister(Gc::SetReset), 9);
    EXPECT_EQ(pc.Machine().Adapter().GcIndexValue(), Gc::BitMask);
    EXPECT_EQ(pc.Pixel(0, 10, 13), 9);  // the O's left stem
}

TEST(DrawText, RunsOnPastTheRightEdgeWithoutClipping)
{
    TestMachine pc;
    // 636 is byte column 79 with shift 4, so four pixels fit on the row. The next byte in memory
    // is the first of the following row, where columns 640-644 appear as 0-4.
    DrawText(636, 100, 15, 0, "M");  // ink columns 636-644: the last five on the next row
    for (int r = 2; r <= 8; ++r) {
        EXPECT_EQ(pc.Pixel(0, 636, 100 + r), 15) << r;
        EXPECT_EQ(pc.Pixel(0, 4, 101 + r), 15) << r;  // column 644 = column 4 one row down
    }
    // Rows below 349 continue in the memory after the visible page: eleven rows from 349 end
    // before 360 * 80 = 28800, still within the page's 32 KB.
    DrawText(600, 349, 15, 1, "gyp");  // descenders below the page: no fault
    EXPECT_EQ(pc.Pixel(1, 600, 349), 0);
}

// The clipped text is the whole text with every pixel right of the limit as it was, for
// limits at each bit of a byte, inside a glyph and between glyphs.
TEST(DrawTextClipped, ChangesNothingRightOfTheLastColumn)
{
    const ShortString text("Figure-Eight Knot");
    // These positions give shifts 5, 0 and 7, so glyph bytes meet the limit unrotated as well as
    // split over two bytes.
    for (const uint16_t x : {45, 40, 47}) {
        // 3 and 8 have no common factor, so the limits from 96 to 159 fall on every bit position
        // of a byte.
        for (uint16_t last = 96; last <= 160; last += 3) {
            SCOPED_TRACE(testing::Message() << "x " << x << " last column " << last);
            TestMachine pc;
            PaintPattern(0, 330, 349);
            PaintPattern(1, 330, 349);
            // The pattern does not depend on the page, so the unclipped text on page 1 and the
            // clipped one on page 0 start from equal backgrounds.
            DrawText(x, 338, 15, 1, text);
            DrawTextClipped(x, 338, 15, 0, text, last);
            const std::vector<uint8_t> whole = Pixels(pc, 1, 330, 349);
            // Page 1 is painted again to recover the background without text, after the whole text
            // has been read.
            PaintPattern(1, 330, 349);
            const std::vector<uint8_t> before = Pixels(pc, 1, 330, 349);
            const std::vector<uint8_t> clipped = Pixels(pc, 0, 330, 349);
            for (size_t i = 0; i < clipped.size(); ++i) {
                const size_t column = i % 640;
                // Up to and including the limit the picture equals the unclipped text; right of it
                // the background must be intact, in every row.
                ASSERT_EQ(clipped[i], column <= last ? whole[i] : before[i])
                    << "pixel " << column << "," << 330 + i / 640;
            }
        }
    }
    TestMachine pc;
    // 639 is the last column of the row: the four pixels from 636 stay, and the five that ran on
    // in the unclipped test must be missing.
    DrawTextClipped(636, 100, 15, 0, "M", 639);  // no run-on to the next row
    for (int r = 2; r <= 8; ++r) {
        EXPECT_EQ(pc.Pixel(0, 636, 100 + r), 15) << r;
        EXPECT_EQ(pc.Pixel(0, 4, 101 + r), 0) << r;
    }
}

}  // namespace
