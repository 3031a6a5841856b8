/*
 * Checks that the usage text mentions the listed options and ends its last line; the list is kept
 * by hand, so a new option needs an entry.
 */
#include "app/command_line/usage_text.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(UsageText, NamesEveryOption)
{
    const std::string usage = UsageText();
    for (const char* option :
         {"--window", "--geometry WxH", "--headless", "--realtime", "--frames N", "--record DIR", "--time HH:MM:SS.CC",
          "--input FILE", "--adapter vga|ega|mono", "--no-mouse", "--no-xms", "--xms-kb N", "--heap-kb N",
          "--cpu 8086|286|386", "--root", "--window-id ID", "--setup", "-h, --help", "-V, --version"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    for (const char* option : {"--gif FILE", "--video FILE", "--video-size WxH"}) {
        // The placeholder belongs to the search: "--video FILE" cannot be satisfied by the
        // --video-size line.
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(usage.back(), '\n');
}

}  // namespace
}  // namespace app
