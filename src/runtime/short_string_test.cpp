/*
 * Tests the short string helpers and the heap handle. The string cases compare plain results,
 * while the heap cases build a TestMachine first and compare its HeapUsed count before and after
 * each allocation, move and release. The last case limits the heap so far that a copy must fail.
 */
#include "runtime/short_string.h"

#include <gtest/gtest.h>

#include <string>

#include "fixture/test_machine.h"

namespace {

TEST(UpperCaseStr, ChangesOnlyLettersAToZ)
{
    struct Case {
        std::string in, out;
    };
    // The backquote (60h) and the brace (7Bh) are the bytes just outside a..z, so they catch a
    // range that is off by one.
    for (const Case& c : {Case{"ChaoticMorph", "CHAOTICMORPH"}, Case{"[setup]=a1;z{`}@", "[SETUP]=A1;Z{`}@"},
                          Case{"\x81\xe4\xff\t\x7b", "\x81\xe4\xff\t\x7b"}, Case{"", ""}}) {
        SCOPED_TRACE(c.in);
        const ShortString upper = UpperCaseStr(c.in);
        EXPECT_EQ(upper.Str(), c.out);
    }
}

TEST(Trim, RemovesOnlySetMembersAtTheEnds)
{
    struct Case {
        std::string chars, in, left, right;
    };
    // A tab is no member of the space set, so it stops the trim even with spaces beyond it; an
    // empty set removes nothing.
    for (const Case& c : {Case{" ", "", "", ""}, Case{" ", "    ", "", ""}, Case{" ", "  a b  ", "a b  ", "  a b"},
                          Case{" ", "\ta\t", "\ta\t", "\ta\t"}, Case{" ", " \t x", "\t x", " \t x"},
                          Case{"xy", "yxAyx", "Ayx", "yxA"}, Case{"", "  a  ", "  a  ", "  a  "}}) {
        SCOPED_TRACE("[" + c.in + "] by [" + c.chars + "]");
        EXPECT_EQ(TrimLeftChars(c.chars, c.in).Str(), c.left);
        EXPECT_EQ(TrimRightChars(c.chars, c.in).Str(), c.right);
    }
    EXPECT_EQ(TrimSpaces("  key = value  ").Str(), "key = value");
}

TEST(ShortStringValue, KeepsTheFirst255Characters)
{
    const std::string text(300, 'q');
    EXPECT_EQ(ShortString(text).length, 255);
    EXPECT_EQ(ShortString(text).Str(), text.substr(0, 255));
}

TEST(HeapStr, BlocksAreExactlyTheStringAndEmptyTakesNone)
{
    TestMachine pc;
    const uint32_t before = pc.Machine().HeapUsed();

    HeapStr empty = StrToHeap("");
    EXPECT_TRUE(empty.IsNull());
    EXPECT_EQ(empty.View(), "");
    EXPECT_EQ(pc.Machine().HeapUsed(), before);
    // Both calls pass a null handle, so the heap count must not move.
    FreeHeapStr(std::move(empty));
    FreeHeapStr(HeapStr());
    EXPECT_EQ(pc.Machine().HeapUsed(), before);

    HeapStr key = StrToHeap("Explosions");
    EXPECT_EQ(key.View(), "Explosions");
    EXPECT_EQ(key.BlockSize(), 11);
    EXPECT_EQ(pc.Machine().HeapUsed(), before + 11);

    // The longest string needs 255 + 1 = 256 bytes, a block size that no longer fits in one byte.
    HeapStr longest = StrToHeap(std::string(255, 'z'));
    EXPECT_EQ(longest.Get().length, 255);
    EXPECT_EQ(pc.Machine().HeapUsed(), before + 11 + 256);

    // The move hands over the block itself: nothing is allocated, and the later release through
    // the new handle frees the 11 bytes once.
    HeapStr moved = std::move(key);
    EXPECT_TRUE(key.IsNull());  // NOLINT: reading a moved-from handle is defined here
    EXPECT_EQ(moved.View(), "Explosions");
    FreeHeapStr(std::move(moved));
    EXPECT_EQ(pc.Machine().HeapUsed(), before + 256);
    longest = HeapStr();  // assigning releases the old block
    EXPECT_EQ(pc.Machine().HeapUsed(), before);
}

TEST(HeapStr, AnExhaustedHeapEndsTheProcess)
{
    pc::MachineConfig config;
    config.heapLimitBytes = 4;
    // The copy needs 12 + 1 = 13 bytes and the limit is 4, so HeapAllocate halts, which surfaces
    // here as a ProcessEnded exception.
    TestMachine pc(config);
    try {
        HeapStr name = StrToHeap("IntroMessage");
        FAIL() << "allocated " << name.View();
    } catch (const ProcessEnded& end) {
        EXPECT_EQ(end.exitCode, 203);
    }
}

}  // namespace
