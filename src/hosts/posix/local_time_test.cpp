/*
 * Checks that the local time stays below one day's 8,640,000 hundredths of a second.
 */
#include "hosts/posix/local_time.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(LocalTimeOfDay, IsWithinOneDay) { EXPECT_LT(LocalTimeOfDayCentis(), 8'640'000u); }

}  // namespace
}  // namespace host
