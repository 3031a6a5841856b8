/*
 * Runs the layout over a table of rooms, some limited by width, others by height, and an empty
 * one.
 */
#include "hosts/web/page_layout.h"

#include <gtest/gtest.h>

namespace web {
namespace {

// The page's own rule, as its test states it: width first, then the height that fits.
TEST(PageLayout, TheLargest4By3AreaOnAWholeMultipleOfTheFrame)
{
    struct Case {
        int roomWidth, roomHeight;
        PageLayout expected;
    };
    // In 1280x764 the height limits: 764 * 4 / 3 rounds to 1019. The backing multiples round up:
    // 1019 / 640 gives 2 and 764 / 350 gives 3, hence 1280x1050.
    for (const Case c : {
             Case{800, 964, {800, 600, 1280, 700}},
             Case{1280, 764, {1019, 764, 1280, 1050}},
             Case{1366, 732, {976, 732, 1280, 1050}},
             Case{640, 464, {619, 464, 640, 700}},
             Case{500, 364, {485, 364, 640, 700}},
             Case{640, 480, {640, 480, 640, 700}},
             Case{0, 0, {1, 1, 640, 350}},
         }) {
        SCOPED_TRACE(testing::Message() << c.roomWidth << "x" << c.roomHeight);
        const PageLayout layout = LayOutPage(c.roomWidth, c.roomHeight);
        EXPECT_EQ(layout.width, c.expected.width);
        EXPECT_EQ(layout.height, c.expected.height);
        EXPECT_EQ(layout.backingWidth, c.expected.backingWidth);
        EXPECT_EQ(layout.backingHeight, c.expected.backingHeight);
    }
}

}  // namespace
}  // namespace web
