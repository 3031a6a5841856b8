/*
 * Runs the library start-up against scratch library files and checks what it takes from the heap:
 * limits on either side of the exact need give exit code 8 or success, and a release returns every
 * byte.
 */
#include "driver/library_startup.h"

#include <gtest/gtest.h>

#include "driver/allocate.h"
#include "driver/show_state.h"
#include "driver/show_test_support.h"
#include "library/library_loader.h"

namespace {

using namespace library_test;

// The largest object, 50 points, sets the size of all four cloud buffers.
const std::vector<TestObject> Three = {{"Cube", Points(8, 1)}, {"Torus", Points(50, 2)}, {"", Points(30, 3)}};

using show_test::StartedMachine;

// The start-up's library steps as the program runs them: the XMS check, then StartLibrary.
// The exit code when the process ended on the way, else -1.
int RunStartLibrary()
{
    try {
        XmsDetect();
        StartLibrary();
    } catch (const ProcessEnded& end) {
        return end.exitCode;
    }
    return -1;
}

TEST(StartLibrary, EndsSilentlyWithCode8WhenTheHeapIsTooSmall)
{
    // Offsets 12 bytes, flags 3, then four clouds of 6 * 10922 + 2 bytes each.
    const std::vector<TestObject> objects = {{"A", Points(3, 1)}, {"", Points(10922, 2)}, {"C", Points(1, 3)}};
    struct Case {
        uint32_t heapBytes;
        int exitCode;
    };
    // In turn the limits are short of the 12-byte offset table, of the fourth cloud, and of one
    // single byte; the last one fits exactly.
    for (const Case c :
         {Case{10, 8}, Case{12 + 3 + 3 * 65534, 8}, Case{12 + 3 + 4 * 65534 - 1, 8}, Case{12 + 3 + 4 * 65534, -1}}) {
        SCOPED_TRACE(c.heapBytes);
        ScratchDir dir;
        dir.Write("DEMO.LIB", LibraryImage(objects));
        pc::MachineConfig config;
        config.heapLimitBytes = c.heapBytes;
        StartedMachine pc(dir / "DEMO.EXE", config);
        EXPECT_EQ(RunStartLibrary(), c.exitCode);
        EXPECT_EQ(pc.Out(), "");
    }
}

TEST(StartLibrary, TakesBlocksThatReleaseBuffersGivesBackWhole)
{
    ScratchDir dir;
    dir.Write("DEMO.LIB", LibraryImage(Three));
    StartedMachine pc(dir / "DEMO.EXE");
    ASSERT_EQ(RunStartLibrary(), -1);
    // 12 + 3 + 4 * 302 = 1223 bytes: 302 is 50 points of 6 bytes plus 2, whatever the smaller
    // objects need.
    EXPECT_EQ(pc.Machine().HeapUsed(), 12u + 3u + 4u * (6u * 50u + 2u));
    CloseLibrary();
    ReleaseBuffers();
    EXPECT_EQ(pc.Machine().HeapUsed(), 0u);
    EXPECT_EQ(ObjectOffsets, nullptr);
    EXPECT_FALSE(TargetCloud.HasBuffer());
    EXPECT_EQ(pc.Machine().DosServices().OpenHandles(), 0);
}

}  // namespace
