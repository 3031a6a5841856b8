/*
 * Checks ParseSaverOptions with argument lists as the system's settings would pass them, then with
 * the extra options of a reproducible run, then with lists it must refuse. Accepted cases compare
 * the resulting mode and window, refused ones a part of the message.
 */
#include "hosts/windows/saver_options.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(SaverOptions, TakesTheSettingsFormsInEitherCaseAndWithEitherLead)
{
    struct Case {
        std::vector<std::string> args;
        SaverMode mode;
        uintptr_t window;
    };
    for (const Case& c : {
             Case{{}, SaverMode::Setup, 0},
             Case{{"/s"}, SaverMode::Show, 0},
             Case{{"/S"}, SaverMode::Show, 0},
             Case{{"-s"}, SaverMode::Show, 0},
             Case{{"/p", "1234"}, SaverMode::Preview, 1234},
             Case{{"/P:1234"}, SaverMode::Preview, 1234},
             Case{{"-p", "0x4D2"}, SaverMode::Preview, 1234},
             Case{{"/c"}, SaverMode::Setup, 0},
             Case{{"/c:656"}, SaverMode::Setup, 656},
             Case{{"-C:656"}, SaverMode::Setup, 656},
         }) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        SaverOptions options;
        std::string error;
        ASSERT_TRUE(ParseSaverOptions(c.args, options, error)) << error;
        EXPECT_EQ(options.mode, c.mode);
        EXPECT_EQ(options.window, c.window);
        EXPECT_FALSE(options.startCentis.has_value());
    }
}

TEST(SaverOptions, TakesTheTimeAndFramesOfAReproducibleRunAfterTheMode)
{
    SaverOptions options;
    std::string error;
    // Mixes both spellings, a value in the next argument and one after '=', to show that each is
    // taken.
    ASSERT_TRUE(ParseSaverOptions({"/s", "--time", "12:00:00.01", "--frames=30"}, options, error)) << error;
    EXPECT_EQ(options.mode, SaverMode::Show);
    // An hour has 360000 hundredths, so this is 4320001.
    EXPECT_EQ(options.startCentis, 12u * 360'000 + 1);
    EXPECT_EQ(options.frames, 30u);
    // The same object is used again: the mode must fall back from Show to Setup, which relies on
    // the parser resetting it first.
    ASSERT_TRUE(ParseSaverOptions({"--time=00:00:01.00"}, options, error)) << error;
    EXPECT_EQ(options.mode, SaverMode::Setup);
    EXPECT_EQ(options.startCentis, 100u);
}

TEST(SaverOptions, RejectsWhatTheSettingsNeverSendWithAMessage)
{
    struct Case {
        std::vector<std::string> args;
        // Only a part of the message, looked for anywhere in it, so that the cases need not repeat
        // the whole text.
        std::string says;
    };
    for (const Case& c : {
             Case{{"/x"}, "unknown option '/x'"},
             Case{{"/s:1"}, "unknown option '/s:1'"},
             Case{{"/p"}, "/p: expected the preview's window handle"},
             Case{{"/p", "abc"}, "got 'abc'"},
             Case{{"/p:0"}, "got '0'"},
             Case{{"/p", "12x"}, "got '12x'"},
             Case{{"/c:"}, "owner's window handle, got ''"},
             Case{{"/s", "--window"}, "unknown option '--window'"},
             Case{{"/s", "--time", "25:00:00.00"}, "--time"},
             Case{{"/s", "--frames"}, "--frames"},
         }) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        SaverOptions options;
        std::string error;
        EXPECT_FALSE(ParseSaverOptions(c.args, options, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace host
