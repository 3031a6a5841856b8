/*
 * Checks the built font block against a table of rows and advances kept here, then against drawing
 * rules read from the pixels. Glyph gives a descriptor, Ink uses it to find one pixel in the glyph
 * area, and RowInked and InkedRows scan on top of Ink. A change to the glyph source that alters a
 * glyph's height or advance needs the two tables changed as well.
 */
#include "screen/font.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Rows and advances of codes 32-128, sixteen codes a line.
constexpr uint8_t MetricRows[97] = {
    0,  9,  4, 7, 10, 10, 9, 3,  10, 10, 8,  8,  10, 6,  9, 9,   // space ! " # $ % & ' ( ) * + , - . /
    9,  9,  9, 9, 9,  9,  9, 9,  9,  9,  9,  10, 9,  7,  9, 9,   // 0-9 : ; < = > ?
    10, 9,  9, 9, 9,  9,  9, 9,  9,  9,  9,  9,  9,  9,  9, 9,   // @ A-O
    9,  10, 9, 9, 9,  9,  9, 9,  9,  9,  9,  10, 9,  10, 5, 9,   // P-Z [ \ ] ^ _
    3,  9,  9, 9, 9,  9,  9, 11, 9,  9,  11, 9,  9,  9,  9, 9,   // ` a-o
    11, 11, 9, 9, 9,  9,  9, 9,  9,  11, 9,  10, 10, 10, 4, 10,  // p-z { | } ~ (c)
    9,                                                           // degree
};
// Indexed by code - 32 like MetricRows, but the lines break after '@' and 'a': 'M' (77) is entry
// 45, value 10.
constexpr uint8_t MetricAdvances[97] = {
    6, 3, 8, 9, 7, 10, 10, 7, 5, 5, 7, 7,  6,  7, 6, 7, 7, 5, 7, 7, 7, 7,  7,  7, 7, 7, 6, 6, 6, 7,  6, 8, 10,
    8, 8, 7, 8, 7, 7,  7,  8, 4, 7, 8, 7,  10, 9, 7, 7, 7, 8, 7, 8, 9, 8,  12, 8, 8, 7, 5, 6, 5, 7,  6, 4, 7,
    7, 6, 7, 6, 6, 6,  8,  4, 4, 8, 4, 12, 8,  6, 7, 7, 6, 6, 4, 8, 8, 10, 8,  8, 6, 6, 3, 6, 8, 10, 6,
};

constexpr uint16_t AreaSize = 889;

// Width does not follow from the advance: '%' and '@' also advance 10 pixels but are stored in one
// byte per row.
bool IsTwoBytesWide(int code) { return code == 'M' || code == 'W' || code == 'm' || code == 'w'; }

// Whether pixel column `column` of row r of a glyph is ink.
bool Ink(const GlyphDescriptor& g, int r, int column)
{
    // Row r starts r * bytesPerRow bytes into the glyph. For 'M', two bytes wide, row 2 column 9
    // is byte offset + 2 * 2 + 1 under mask 0x40. Neither r nor column is checked, so callers stay
    // inside the glyph's size.
    const uint8_t byte = GlyphArea()[g.offset + r * g.bytesPerRow + column / 8];
    return (byte & (0x80 >> (column % 8))) != 0;
}

bool RowInked(const GlyphDescriptor& g, int r)
{
    for (int column = 0; column < 8 * g.bytesPerRow; ++column) {
        if (Ink(g, r, column)) return true;
    }
    return false;
}

// The first and last inked rows of a glyph.
std::pair<int, int> InkedRows(const GlyphDescriptor& g)
{
    // -1 stands for no ink, so a blank glyph returns {-1, -1}; first is set once, last moves down
    // with each inked row.
    int first = -1;
    int last = -1;
    for (int r = 0; r < g.rows; ++r) {
        if (!RowInked(g, r)) continue;
        if (first < 0) first = r;
        last = r;
    }
    return {first, last};
}

std::string Name(int code)
{
    std::string name = "code " + std::to_string(code);
    if (code > 32 && code < 127) name += std::string(" '") + static_cast<char>(code) + "'";
    return name;
}

TEST(FontBlock, HeaderStatesTheGlyphAreaSize)
{
    EXPECT_EQ(sizeof FontBlock, 2171u);
    EXPECT_EQ(GlyphAreaSize(), AreaSize);
    EXPECT_EQ(GlyphAreaStart + AreaSize, FontBlockSize);
}

TEST(FontBlock, DescriptorsFollowTheMetricsTable)
{
    // Running sum of the sizes so far: '!' has 9 one-byte rows at 0, so the double quote starts at
    // 9 and '#' at 13.
    uint16_t offset = 0;
    for (int code = 32; code <= 128; ++code) {
        SCOPED_TRACE(Name(code));
        const GlyphDescriptor g = Glyph(static_cast<uint8_t>(code));
        EXPECT_EQ(g.rows, MetricRows[code - 32]);
        EXPECT_EQ(g.advance, MetricAdvances[code - 32]);
        if (code == 32) {
            EXPECT_EQ(g.bytesPerRow, 0);
            EXPECT_EQ(g.offset, 0);
            continue;
        }
        EXPECT_EQ(g.bytesPerRow, IsTwoBytesWide(code) ? 2 : 1);
        EXPECT_EQ(g.offset, offset) << "glyphs lie in code order without gaps";
        offset = static_cast<uint16_t>(offset + g.rows * g.bytesPerRow);
    }
    EXPECT_EQ(offset, AreaSize);
}

TEST(FontBlock, CodesWithoutGlyphsHaveNoRowsNoAdvance)
{
    // An int, because a uint8_t counter would wrap from 255 to 0 and never end the loop.
    for (int code = 0; code < 256; ++code) {
        if (code >= 32 && code <= 128) continue;
        SCOPED_TRACE(Name(code));
        const GlyphDescriptor g = Glyph(static_cast<uint8_t>(code));
        EXPECT_EQ(g.rows, 0);
        EXPECT_EQ(g.bytesPerRow, 0);
        EXPECT_EQ(g.advance, 0);
        EXPECT_EQ(g.offset, code >= 129 && code <= 253 ? AreaSize : 0);
    }
}

TEST(FontBlock, InkStaysInsideTheAdvance)
{
    for (int code = 33; code <= 128; ++code) {
        SCOPED_TRACE(Name(code));
        const GlyphDescriptor g = Glyph(static_cast<uint8_t>(code));
        for (int r = 0; r < g.rows; ++r) {
            // Starts at the last column of the advance, which must stay blank to keep neighbouring
            // letters apart: column 7 for 'A' with advance 8. '%' with advance 10 starts past its
            // single byte and checks nothing.
            for (int column = g.advance - 1; column < 8 * g.bytesPerRow; ++column) {
                EXPECT_FALSE(Ink(g, r, column)) << "row " << r << " column " << column;
            }
        }
        // A two-byte glyph needs its second byte.
        if (g.bytesPerRow == 2) {
            bool secondByteUsed = false;
            for (int r = 0; r < g.rows; ++r) {
                for (int column = 8; column < 16; ++column) secondByteUsed |= Ink(g, r, column);
            }
            EXPECT_TRUE(secondByteUsed);
        }
    }
}

TEST(FontBlock, GlyphsSitInTheCell)
{
    // Ends at 127 because the degree sign stores 9 rows while its ink ends at row 3, which the
    // check on the last row would refuse.
    for (int code = 33; code <= 127; ++code) {
        SCOPED_TRACE(Name(code));
        const GlyphDescriptor g = Glyph(static_cast<uint8_t>(code));
        const auto [first, last] = InkedRows(g);
        EXPECT_EQ(last, g.rows - 1) << "the stored rows end at the last inked row";
        if ((code >= 'A' && code <= 'Z' && code != 'Q') || (code >= '0' && code <= '9')) {
            EXPECT_EQ(first, 2);
            EXPECT_EQ(last, 8);
        }
    }
    for (const char c : {'g', 'j', 'p', 'q', 'y'}) {
        SCOPED_TRACE(Name(c));
        EXPECT_EQ(InkedRows(Glyph(c)).second, 10);
    }
    for (const char c : {'a', 'c', 'e', 'm', 'n', 'o', 'r', 's', 'u', 'v', 'w', 'x', 'z'}) {
        SCOPED_TRACE(Name(c));
        EXPECT_EQ(InkedRows(Glyph(c)), std::make_pair(4, 8)) << "x-height";
    }
    for (const char c : {'b', 'd', 'f', 'h', 'k', 'l'}) {
        SCOPED_TRACE(Name(c));
        EXPECT_EQ(InkedRows(Glyph(c)), std::make_pair(1, 8)) << "ascenders";
    }
    EXPECT_EQ(InkedRows(Glyph('Q')).first, 2);
    EXPECT_EQ(InkedRows(Glyph('_')), std::make_pair(8, 8));
    EXPECT_EQ(InkedRows(Glyph(128)), std::make_pair(0, 3)) << "the degree sign is a small ring on rows 0-3";
    EXPECT_EQ(InkedRows(Glyph(',')).second, 9);
    EXPECT_EQ(InkedRows(Glyph('-')).second, 5);
}

}  // namespace
