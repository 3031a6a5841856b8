/*
 * Exercises the XMS driver by the route a program takes: INT 2Fh gives the entry point, and a far
 * call with filled registers runs the function. The tests judge the returned registers, and look
 * into the driver directly for the free count and the blocks' bytes. Each test builds its own
 * PcFixture before it uses the helpers.
 */
#include "pc/xms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "support/pc_fixture.h"

namespace {

// The driver as the program reaches it: the entry point that INT 2Fh AX=4310h gives.
FarProc EntryPoint()
{
    Registers r{.ax = 0x4310};
    Interrupt(0x2F, r);
    return r.proc;
}

// Asks for the entry point anew on each call. The function number goes into AH with AL 0, and dx
// carries the size or the handle.
Registers CallXms(uint8_t function, uint16_t dx = 0, void* params = nullptr)
{
    Registers r{};
    r.ax = static_cast<uint16_t>(function << 8);
    r.dx = dx;
    r.ptr = params;
    CallFar(EntryPoint(), r);
    return r;
}

// A refusal fails the expectation but does not stop the test; DX then still holds the requested
// size, not a handle.
uint16_t Allocate(uint16_t kb)
{
    const Registers r = CallXms(0x09, kb);
    EXPECT_EQ(r.ax, 1);
    return r.dx;
}

// The by-value parameter lives until the call returns, so the driver can read it through the
// pointer.
Registers Move(pc::XmsMoveParams params) { return CallXms(0x0B, 0, &params); }

pc::MachineConfig WithXmsKb(uint32_t kb)
{
    pc::MachineConfig config;
    config.xmsKb = kb;
    return config;
}

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

TEST(Xms, VersionAndFreeMemory)
{
    PcFixture pc(WithXmsKb(100));
    EXPECT_EQ(CallXms(0x00).ax, 0x0300);
    Registers r = CallXms(0x08);
    EXPECT_EQ(r.ax, 100);
    EXPECT_EQ(r.dx, 100);
    // Taking 30 of 100 KB must leave 70, and the free below must bring back all 100.
    const uint16_t handle = Allocate(30);
    r = CallXms(0x08);
    EXPECT_EQ(r.ax, 70);
    EXPECT_EQ(r.dx, 70);
    EXPECT_EQ(CallXms(0x0A, handle).ax, 1);
    EXPECT_EQ(CallXms(0x08).dx, 100);

    r = CallXms(0x0A, handle);  // freed twice
    EXPECT_EQ(r.ax, 0);
    EXPECT_EQ(r.bl(), pc::XmsError::InvalidHandle);
    r = CallXms(0x42);
    EXPECT_EQ(r.ax, 0);
    EXPECT_EQ(r.bl(), pc::XmsError::NotImplemented);
}

TEST(Xms, AllocationIsRefusedWhenThePoolIsShort)
{
    PcFixture pc(WithXmsKb(10));
    Registers r = CallXms(0x09, 11);
    EXPECT_EQ(r.ax, 0);
    EXPECT_EQ(r.bl(), pc::XmsError::OutOfMemory);
    EXPECT_EQ(pc.Machine().XmsDriver().FreeKb(), 10u);

    const uint16_t first = Allocate(6);
    // With 6 of 10 KB taken, 5 is one too many, while the 4 that follow use up the pool exactly.
    r = CallXms(0x09, 5);
    EXPECT_EQ(r.ax, 0);
    EXPECT_EQ(r.bl(), pc::XmsError::OutOfMemory);
    const uint16_t second = Allocate(4);
    EXPECT_NE(first, second);
    EXPECT_NE(first, 0);
    EXPECT_NE(second, 0);
    const std::vector<uint8_t>* block = pc.Machine().XmsDriver().Block(first);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->size(), 6u * 1024);
    // A new block reads as zeros throughout.
    EXPECT_EQ(std::count(block->begin(), block->end(), 0), 6 * 1024);
}

TEST(Xms, MoveRoundTrip)
{
    PcFixture pc;
    const uint16_t handle = Allocate(2);
    std::array<uint8_t, 8> out{1, 2, 3, 4, 5, 6, 7, 8};
    Registers r = Move({.length = 6,
                        .sourceHandle = 0,
                        .sourceOffset = Address(out.data()),
                        .destHandle = handle,
                        .destOffset = 1021});  // across the first KB
    EXPECT_EQ(r.ax, 1);
    // The reference stays good through the later moves, which write into the vector without
    // resizing it.
    const std::vector<uint8_t>& block = *pc.Machine().XmsDriver().Block(handle);
    // Six bytes land at 1021 to 1026, so the neighbours 1020 and 1027 must keep their zeros.
    EXPECT_EQ(block[1020], 0);
    EXPECT_EQ(block[1021], 1);
    EXPECT_EQ(block[1026], 6);
    EXPECT_EQ(block[1027], 0);

    std::array<uint8_t, 8> back{};
    // The fill shows any byte written outside the target. Offset 1022 holds 2, so 2, 3, 4 and 5
    // arrive at back[1] to back[4].
    back.fill(0xEE);
    r = Move({.length = 4,
              .sourceHandle = handle,
              .sourceOffset = 1022,
              .destHandle = 0,
              .destOffset = Address(back.data() + 1)});
    EXPECT_EQ(r.ax, 1);
    EXPECT_EQ(back, (std::array<uint8_t, 8>{0xEE, 2, 3, 4, 5, 0xEE, 0xEE, 0xEE}));

    // Within one block, overlapping, and to the block's last byte.
    r = Move({.length = 4, .sourceHandle = handle, .sourceOffset = 1021, .destHandle = handle, .destOffset = 1023});
    EXPECT_EQ(r.ax, 1);
    // Bytes 1021 to 1024 hold 1 to 4 and move up by two. A plain forward copy would overwrite 3
    // and 4 before reading them and leave 2 at 1026.
    EXPECT_EQ(block[1023], 1);
    EXPECT_EQ(block[1026], 4);
    r = Move({.length = 2,
              .sourceHandle = 0,
              .sourceOffset = Address(out.data()),
              .destHandle = handle,
              .destOffset = 2046});
    EXPECT_EQ(r.ax, 1);
    // Offset 2046 plus 2 bytes ends exactly at the block's size of 2048.
    EXPECT_EQ(block[2047], 2);
}

TEST(Xms, MoveErrors)
{
    PcFixture pc;
    const uint16_t handle = Allocate(1);
    uint8_t buffer[8] = {};
    const uintptr_t at = Address(buffer);
    struct Case {
        const char* what;
        pc::XmsMoveParams params;
        uint8_t error;
    };
    // The params list length, source handle and offset, then destination handle and offset. In the
    // 1024-byte block, 1022 + 4 overruns by two bytes and 1021 + 4 by one. The second case has two
    // faults and shows that length is checked first.
    const Case cases[] = {
        {"odd length", {3, 0, at, handle, 0}, pc::XmsError::InvalidLength},
        {"odd length before a bad handle", {3, 77, 0, handle, 0}, pc::XmsError::InvalidLength},
        {"source handle", {2, 77, 0, 0, at}, pc::XmsError::InvalidSourceHandle},
        {"destination handle", {2, 0, at, 77, 0}, pc::XmsError::InvalidDestHandle},
        {"source offset past the end", {2, handle, 1024, 0, at}, pc::XmsError::InvalidSourceOffset},
        {"source end past the end", {4, handle, 1022, 0, at}, pc::XmsError::InvalidSourceOffset},
        {"destination end past the end", {4, 0, at, handle, 1021}, pc::XmsError::InvalidDestOffset},
        {"destination offset far out", {2, 0, at, handle, 0xFFFFFFFFu}, pc::XmsError::InvalidDestOffset},
        {"no conventional source", {2, 0, 0, handle, 0}, pc::XmsError::InvalidSourceOffset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Registers r = Move(c.params);
        EXPECT_EQ(r.ax, 0);
        EXPECT_EQ(r.bl(), c.error);
    }
    const std::vector<uint8_t>& block = *pc.Machine().XmsDriver().Block(handle);
    EXPECT_EQ(std::count(block.begin(), block.end(), 0), 1024);  // refused moves wrote nothing
    // An offset equal to the block's size is accepted when the length is 0.
    EXPECT_EQ(Move({.length = 0, .sourceHandle = handle, .sourceOffset = 1024, .destHandle = 0, .destOffset = at}).ax,
              1);
}

}  // namespace
