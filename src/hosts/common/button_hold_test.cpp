#include "hosts/common/button_hold.h"

#include <gtest/gtest.h>

namespace host {
namespace {

constexpr uint64_t Ms = 1000;

TEST(ButtonHold, AShortClickIsReleasedOnlyAfterTheMinimumHold)
{
    ButtonHold hold;
    EXPECT_TRUE(hold.Press(1, 1000 * Ms));
    EXPECT_FALSE(hold.Release(1, 1005 * Ms));  // a 5 ms click
    ASSERT_TRUE(hold.NextDueMicros().has_value());
    EXPECT_EQ(*hold.NextDueMicros(), 1100 * Ms);
    EXPECT_TRUE(hold.Due(1099 * Ms).empty());
    EXPECT_EQ(hold.Due(1100 * Ms), std::vector<uint8_t>{1});
    EXPECT_FALSE(hold.NextDueMicros().has_value());
}

TEST(ButtonHold, ALongPressIsReleasedAtOnceAndButtonsAreApart)
{
    ButtonHold hold;
    EXPECT_TRUE(hold.Press(2, 0));
    EXPECT_TRUE(hold.Press(3, 50 * Ms));
    EXPECT_TRUE(hold.Release(2, 150 * Ms));
    EXPECT_FALSE(hold.Release(3, 60 * Ms));
    EXPECT_EQ(hold.Due(200 * Ms), std::vector<uint8_t>{3});
    EXPECT_TRUE(hold.Release(1, 0));  // a release the host never saw pressed goes through
}

TEST(ButtonHold, APressDuringAHeldReleaseKeepsTheButtonDown)
{
    ButtonHold hold;
    EXPECT_TRUE(hold.Press(1, 0));
    EXPECT_FALSE(hold.Release(1, 10 * Ms));
    EXPECT_FALSE(hold.Press(1, 20 * Ms));  // a double click: the driver never saw it go up
    EXPECT_TRUE(hold.Due(500 * Ms).empty());
    EXPECT_TRUE(hold.Release(1, 500 * Ms));
}

}  // namespace
}  // namespace host
