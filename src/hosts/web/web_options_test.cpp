/*
 * Checks ParseQuery from the outside: the options that a query sets, the defaults that an empty
 * one leaves, and the exact wording of its errors. The refused queries also pin the order of the
 * checks, since a query with two mistakes has to report a certain one of them.
 */
#include "hosts/web/web_options.h"

#include <gtest/gtest.h>

namespace web {
namespace {

TEST(ParseQuery, TakesTheBrowserParameters)
{
    host::CommonOptions options;
    std::string error;
    ASSERT_TRUE(ParseQuery("?time=23%3A59%3A59.99&frames=300&adapter=ega&cpu=286&xms-kb=64&heap-kb=512&no-mouse&no-xms",
                           options, error))
        << error;
    // ((23 * 60 + 59) * 60 + 59) * 100 + 99 = 8,639,999, the last hundredth of the day.
    EXPECT_EQ(options.startCentis, 8'639'999u);
    EXPECT_EQ(options.frames, 300u);
    EXPECT_EQ(options.machine.displayCode, 0x04);
    EXPECT_EQ(options.machine.cpu, pc::CpuClass::I80286);
    EXPECT_EQ(options.machine.xmsKb, 64u);
    EXPECT_EQ(options.machine.heapKb, 512u);
    EXPECT_FALSE(options.machine.mouse);
    EXPECT_FALSE(options.machine.xms);
    EXPECT_TRUE(VirtualClock(options));
}

TEST(ParseQuery, EmptyQueriesGiveTheRealClockAndDefaults)
{
    // One leading '?' is dropped and the empty pieces around '&' are skipped, so none of these
    // names a parameter.
    for (const char* query : {"", "?", "?&&", "&"}) {
        SCOPED_TRACE(query);
        host::CommonOptions options;
        std::string error;
        ASSERT_TRUE(ParseQuery(query, options, error)) << error;
        EXPECT_FALSE(options.startCentis);
        EXPECT_FALSE(VirtualClock(options));
        EXPECT_TRUE(options.machine.mouse);
    }
}

TEST(ParseQuery, RefusesWhatItCannotUse)
{
    struct Case {
        const char* query;
        // Null where the query only has to fail with some message, whatever its wording.
        const char* error;
    };
    // Where two mistakes meet, the first pass wins: "?no-xms=1&frames" reports the missing value
    // of frames, because the value that no-xms does not take is only noticed in the second pass.
    for (const Case c : {
             Case{"?time=25:00:00.00", "time: expected HH:MM:SS.CC from 00:00:00.00 to 23:59:59.99, got '25:00:00.00'"},
             Case{"?time=12%3A00", "time: expected HH:MM:SS.CC from 00:00:00.00 to 23:59:59.99, got '12:00'"},
             Case{"?frames", "frames needs a value"},
             Case{"?frames=0", nullptr},
             Case{"?frames=abc", nullptr},
             Case{"?frames=", nullptr},
             Case{"?no-mouse=1", "no-mouse takes no value"},
             Case{"?headless", "unknown parameter 'headless'"},
             Case{"?record=/tmp", "unknown parameter 'record'"},
             Case{"?x%20y=1", "unknown parameter 'x y'"},
             Case{"?adapter=cga", "adapter: expected vga, ega or mono, got 'cga'"},
             Case{"?cpu=286&frames=x", "frames: expected a whole number from 1 to 2147483647, got 'x'"},
             Case{"?frames=0&bogus", "unknown parameter 'bogus'"},  // the name before any value
             Case{"?no-xms=1&frames", "frames needs a value"},
             Case{"?--frames=3", "unknown parameter '--frames'"},
         }) {
        SCOPED_TRACE(c.query);
        host::CommonOptions options;
        std::string error;
        EXPECT_FALSE(ParseQuery(c.query, options, error));
        EXPECT_FALSE(error.empty());
        // Messages name a parameter as the URL writes it, without the dashes of a command line.
        EXPECT_NE(error.substr(0, 2), "--");
        if (c.error) {
            EXPECT_EQ(error, c.error);
        }
    }
}

TEST(ParseQuery, DecodesPlusAndKeepsBadEscapes)
{
    host::CommonOptions options;
    std::string error;
    EXPECT_FALSE(ParseQuery("?adapter=v+g", options, error));
    EXPECT_EQ(error, "adapter: expected vga, ega or mono, got 'v g'");
    // Neither '%' starts an escape: 'z' is no hex digit, and "%4" ends one digit short, so both
    // reach the option unchanged.
    EXPECT_FALSE(ParseQuery("?adapter=%zzvga%4", options, error));
    EXPECT_EQ(error, "adapter: expected vga, ega or mono, got '%zzvga%4'");
    // "%6D" is 6 * 16 + 13 = 109, an 'm', so the value reads "mono". The failed parses before it
    // leave no trace, as each call resets the options.
    EXPECT_TRUE(ParseQuery("?adapter=%6Dono", options, error)) << error;
    EXPECT_EQ(options.machine.displayCode, 0x07);
}

}  // namespace
}  // namespace web
