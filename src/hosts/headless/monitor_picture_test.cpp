/*
 * Checks that MonitorSourceRow spreads the 350 page rows evenly over 480 picture rows, and that a
 * picture of 350 rows keeps its first and last row in place.
 */
#include "hosts/headless/monitor_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace host {
namespace {

TEST(MonitorSourceRow, RepeatsEveryPageRowOnceOrTwiceIn480Rows)
{
    std::vector<int> repeats(FrameHeight, 0);
    int previous = 0;
    for (int row = 0; row < 480; ++row) {
        const int source = MonitorSourceRow(row, 480);
        ASSERT_GE(source, previous);
        // A step above one would skip a page row.
        ASSERT_LE(source, previous + 1);
        ++repeats[static_cast<size_t>(source)];
        previous = source;
    }
    EXPECT_EQ(MonitorSourceRow(0, 480), 0);
    EXPECT_EQ(MonitorSourceRow(479, 480), 349);
    // 480 - 350 = 130 rows must appear twice, which leaves 220 that appear once.
    EXPECT_EQ(std::count(repeats.begin(), repeats.end(), 1), 350 - 130);
    EXPECT_EQ(std::count(repeats.begin(), repeats.end(), 2), 130);
    EXPECT_EQ(MonitorSourceRow(0, 350), 0);
    EXPECT_EQ(MonitorSourceRow(349, 350), 349);
}

}  // namespace
}  // namespace host
