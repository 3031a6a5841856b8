#include "hosts/desktop/window_place.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace host {

void PrintTo(const PictureRect& r, std::ostream* out)
{
    *out << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

namespace {

TEST(DefaultWindowRect, TheLargest4By3WithItsTitleBarInsideTheUsableArea)
{
    struct Case {
        PictureRect usable;
        PictureRect window;
    };
    for (const Case& c : {
             Case{{0, 0, 1366, 768}, {248, 78, 869, 652}},      // the laptop screen: no longer 1280x960
             Case{{0, 27, 1366, 741}, {265, 104, 836, 627}},    // with a panel above
             Case{{0, 0, 1280, 1024}, {52, 91, 1176, 882}},     // taller than 4:3
             Case{{1280, 0, 1024, 768}, {1357, 78, 869, 652}},  // a second monitor right of the first
             Case{{0, 0, 3840, 2160}, {650, 148, 2539, 1904}},  // wide: limited by the height
             Case{{0, 0, 300, 200}, {-10, 40, 320, 240}},       // tiny: the smallest window
         }) {
        SCOPED_TRACE(testing::Message() << c.usable.x << "," << c.usable.y << " " << c.usable.width << "x"
                                        << c.usable.height);
        const PictureRect window = DefaultWindowRect(c.usable);
        EXPECT_EQ(window, c.window);
        if (c.usable.width < 400) continue;
        EXPECT_LE(std::abs(window.width * 3 - window.height * 4), 4);  // 4:3 to the pixel
        EXPECT_GE(window.x, c.usable.x);
        EXPECT_GE(window.y - TitleBarRoom, c.usable.y);
        EXPECT_LE(window.x + window.width, c.usable.x + c.usable.width);
        EXPECT_LE(window.y + window.height, c.usable.y + c.usable.height);
    }
}

}  // namespace
}  // namespace host
