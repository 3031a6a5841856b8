/*
 * Runs ParseCommandLine on whole command lines and checks the mode it chooses, that mode's
 * settings, or the exact error text. Apart from the defaults, the cases sit in tables: a loop
 * parses a row into a fresh CommandLine, and SCOPED_TRACE names the row in a failure. Split turns
 * a row's text into arguments, while As and IsWindow look into the variant of the result. The
 * value of XSCREENSAVER_WINDOW goes in as a parameter, so the tests do not depend on the
 * environment they run in. Errors are compared whole, so new wording in the parser has to be
 * entered here too.
 */
#include "app/command_line/command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>

namespace app {
namespace {

using L = CommandLine;

// Cuts at whitespace and gives quotes no meaning, so an empty argument or one with a space in it
// cannot be written this way. "--frames 5 --frames 7" gives four arguments, and "" gives an empty
// vector, the same as starting the program with no options.
std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> args;
    std::istringstream in(line);
    for (std::string word; in >> word;) args.push_back(word);
    return args;
}

// Gives nullptr when the mode holds another alternative, so callers test the pointer before they
// read through it. The pointer leads into line itself: it is good only while line lives and its
// mode is not assigned again.
template <typename Run>
const Run* As(const CommandLine& line)
{
    return std::get_if<Run>(&line.mode);
}

// Full screen is a DesktopRun as well, so the window flag is checked beside the type. A size of 0
// by 0 is what a command line without --geometry leaves.
bool IsWindow(const L& l, int width, int height)
{
    const DesktopRun* d = As<DesktopRun>(l);
    return d && d->window && d->windowWidth == width && d->windowHeight == height;
}

TEST(ParseCommandLine, NoArgumentsGiveTheDesktopFullScreen)
{
    CommandLine l;
    // The result starts with another mode and a frame count, as if left over from an earlier
    // parse. A parser that only added to what it finds would fail the null check or the frames
    // check further down.
    l.mode = HeadlessRun{};  // overwritten
    l.common.frames = 3;
    std::string error;
    ASSERT_TRUE(ParseCommandLine({}, nullptr, l, error));
    const DesktopRun* desktop = As<DesktopRun>(l);
    // ASSERT rather than EXPECT: the next lines read through the pointer, so the test has to stop
    // here if it is null.
    ASSERT_NE(desktop, nullptr);
    EXPECT_FALSE(desktop->window);
    EXPECT_EQ(desktop->windowWidth, 0);
    EXPECT_EQ(desktop->windowHeight, 0);
    // Without their options these two hold no value. Zero frames cannot be asked for instead, as
    // --frames 0 is refused.
    EXPECT_FALSE(l.common.frames);
    EXPECT_FALSE(l.common.startCentis);
    // The machine's defaults. The usage text states several of them in words, such as 16384 KiB of
    // extended memory and the 386, so a change here belongs there too.
    EXPECT_EQ(l.common.machine.displayCode, 0x08);
    EXPECT_TRUE(l.common.machine.mouse);
    EXPECT_TRUE(l.common.machine.xms);
    EXPECT_EQ(l.common.machine.xmsKb, 16384u);
    EXPECT_FALSE(l.common.machine.heapKb);
    EXPECT_EQ(l.common.machine.cpu, pc::CpuClass::I80386);
}

TEST(ParseCommandLine, AcceptsEveryOptionInItsMode)
{
    struct Case {
        const char* line;
        // Each row brings its own check, because the modes keep different fields and no single
        // expected value would fit them all.
        std::function<bool(const L&)> holds;
    };
    // Several rows sit on a limit: 2147483647 is the largest frame count, 1X16384 has both ends of
    // the size range and a capital X, and 0x1FFFFFFF is the last window id before 0x20000000,
    // which the table of errors refuses. 12:34:56.78 is 45296 seconds, so 4529678 centiseconds. A
    // value joined by '=' may itself begin with dashes, as in --input=--odd-name. "--help --record
    // rec --realtime" passes although both options need --headless, because help sets those
    // refusals aside.
    const Case cases[] = {
        {"--window", [](const L& l) { return IsWindow(l, 0, 0); }},
        {"--window --geometry 800x600", [](const L& l) { return IsWindow(l, 800, 600); }},
        {"--geometry=1X16384", [](const L& l) { return IsWindow(l, 1, 16384); }},
        {"--headless", [](const L& l) { return As<HeadlessRun>(l) && !As<HeadlessRun>(l)->realtime; }},
        {"--headless --realtime", [](const L& l) { return As<HeadlessRun>(l) && As<HeadlessRun>(l)->realtime; }},
        {"--frames=2147483647", [](const L& l) { return l.common.frames == 2147483647u; }},
        {"--headless --record out/frames",
         [](const L& l) { return As<HeadlessRun>(l) && As<HeadlessRun>(l)->recordDirectory == "out/frames"; }},
        {"--time=12:34:56.78",
         [](const L& l) { return l.common.startCentis == ((12 * 60 + 34) * 60 + 56) * 100 + 78u; }},
        {"--headless --input keys.txt",
         [](const L& l) { return As<HeadlessRun>(l) && As<HeadlessRun>(l)->inputFile == "keys.txt"; }},
        {"--headless --input=--odd-name",
         [](const L& l) { return As<HeadlessRun>(l) && As<HeadlessRun>(l)->inputFile == "--odd-name"; }},
        {"--headless --gif run.gif --video=run.mp4 --video-size 640x480",
         [](const L& l) {
             // The null test comes first, and && stops there in another mode, so the fields are
             // not read through a null pointer.
             const HeadlessRun* h = As<HeadlessRun>(l);
             return h && h->gifFile == "run.gif" && h->videoFile == "run.mp4" && h->videoSize == "640x480";
         }},
        {"--adapter=mono", [](const L& l) { return l.common.machine.displayCode == 0x07; }},
        {"--root", [](const L& l) { return As<HackRun>(l) && As<HackRun>(l)->window == 0; }},  // the root window
        {"-root", [](const L& l) { return As<HackRun>(l) != nullptr; }},
        {"--window-id 4194311", [](const L& l) { return As<HackRun>(l) && As<HackRun>(l)->window == 4194311ul; }},
        {"-window-id 0x400007", [](const L& l) { return As<HackRun>(l) && As<HackRun>(l)->window == 0x400007ul; }},
        {"--window-id=0X1FFFFFFF", [](const L& l) { return As<HackRun>(l) && As<HackRun>(l)->window == 0x1FFFFFFFul; }},
        {"--setup", [](const L& l) { return As<SetupRun>(l) && As<SetupRun>(l)->windowWidth == 0; }},
        {"--help", [](const L& l) { return As<HelpAsked>(l) != nullptr; }},
        {"--version", [](const L& l) { return As<VersionAsked>(l) != nullptr; }},
        {"-h", [](const L& l) { return As<HelpAsked>(l) != nullptr; }},
        {"-V", [](const L& l) { return As<VersionAsked>(l) != nullptr; }},
        {"-hV", [](const L& l) { return As<HelpAsked>(l) != nullptr; }},  // the help wins
        {"--help --record rec --realtime", [](const L& l) { return As<HelpAsked>(l) != nullptr; }},
        {"-window", [](const L& l) { return IsWindow(l, 0, 0); }},
        {"-headless -frames 3 -time=01:02:03.04",
         [](const L& l) { return As<HeadlessRun>(l) && l.common.frames == 3u && l.common.startCentis == 372304u; }},
        // A window's size alone asks for the window; with the setup dialog it sizes the dialog's.
        {"--geometry 800x600", [](const L& l) { return IsWindow(l, 800, 600); }},
        {"--setup --geometry 640x480",
         [](const L& l) { return As<SetupRun>(l) && As<SetupRun>(l)->windowWidth == 640; }},
        {"--frames 5 --frames 7", [](const L& l) { return l.common.frames == 7u; }},  // the last one holds
        {"--root --frames 5 --time 00:00:01.00 --cpu 286",
         [](const L& l) {
             // One second is 100 centiseconds. The row shows that the common options hold in the
             // hack's mode just as they do on the desktop.
             return As<HackRun>(l) && l.common.frames == 5u && l.common.startCentis == 100u &&
                    l.common.machine.cpu == pc::CpuClass::I80286;
         }},
        {"--headless --time 01:02:03.04 --input in.txt --record rec --frames 3 --cpu 286 --no-mouse",
         [](const L& l) {
             // 01:02:03.04 is 62 minutes and 3 seconds, 3723 seconds in all, hence 372304
             // centiseconds.
             const HeadlessRun* h = As<HeadlessRun>(l);
             return h && l.common.startCentis == 372304u && h->inputFile == "in.txt" && h->recordDirectory == "rec" &&
                    l.common.frames == 3u && l.common.machine.cpu == pc::CpuClass::I80286 && !l.common.machine.mouse;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CommandLine l;
        std::string error;
        // A row that does not parse ends the whole test, since its mode would mean nothing to the
        // check below; the parser's error is printed with the failure.
        ASSERT_TRUE(ParseCommandLine(Split(c.line), nullptr, l, error)) << error;
        EXPECT_TRUE(c.holds(l));
    }
}

TEST(ParseCommandLine, RejectsBadCommandLinesInOneLine)
{
    struct Case {
        // Ready arguments instead of text for Split, because some rows need an empty one:
        // "--input" followed by "" has a value that is empty, while "--record" at the end of the
        // line has none, and the two give different errors.
        std::vector<std::string> args;
        const char* error;
    };
    // Errors name an option with two dashes however it was typed: -root=1 is reported as --root.
    // Two ways to show are named in a fixed order, so --window and --headless give the same line
    // whichever comes first. Short options may be run together and are judged letter by letter:
    // -hx is refused for its x, although -h alone is accepted. Help does not hide a conflict
    // between two ways to show.
    const Case cases[] = {
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"--Headless"}, "unknown option '--Headless'"},
        {{"--frames-x=3"}, "unknown option '--frames-x'"},
        {{"--head"}, "unknown option '--head'"},  // a name counts only whole
        {{"-wind"}, "unknown option '-wind'"},
        {{"--window-i=7"}, "unknown option '--window-i'"},
        {{"-x"}, "unknown option '-x'"},
        {{"-hx"}, "unknown option '-x'"},
        {{"-v"}, "unknown option '-v'"},
        {{"-root=1"}, "--root takes no value"},
        {{"-frames"}, "--frames needs a value"},
        {{"--headless", "extra", "--window"}, "unexpected argument 'extra' (tesserium takes options only)"},
        {{"-"}, "unexpected argument '-' (tesserium takes options only)"},
        {{"--"}, "unexpected argument '--' (tesserium takes options only)"},
        {{"show"}, "unexpected argument 'show' (tesserium takes options only)"},
        {{""}, "unexpected argument '' (tesserium takes options only)"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--no-mouse=yes"}, "--no-mouse takes no value"},
        {{"--frames"}, "--frames needs a value"},
        {{"--headless", "--record"}, "--record needs a value"},
        {{"--frames", "0"}, "--frames: expected a whole number from 1 to 2147483647, got '0'"},
        {{"--frames="}, "--frames: expected a whole number from 1 to 2147483647, got ''"},
        {{"--geometry", "800"}, "--geometry: expected WxH, each from 1 to 16384, got '800'"},
        {{"--geometry", "0x600"}, "--geometry: expected WxH, each from 1 to 16384, got '0x600'"},
        {{"--geometry", "800x"}, "--geometry: expected WxH, each from 1 to 16384, got '800x'"},
        {{"--geometry", "800x600x2"}, "--geometry: expected WxH, each from 1 to 16384, got '800x600x2'"},
        {{"--geometry", "16385x600"}, "--geometry: expected WxH, each from 1 to 16384, got '16385x600'"},
        {{"--input", ""}, "--input: the name is empty"},
        {{"--record="}, "--record: the name is empty"},
        {{"--headless", "--gif="}, "--gif: the value is empty"},
        {{"--window", "--headless"}, "--window and --headless exclude each other"},
        {{"--headless", "--window"}, "--window and --headless exclude each other"},
        {{"--root", "--window-id", "7"}, "--root and --window-id exclude each other"},
        {{"--headless", "--setup"}, "--headless and --setup exclude each other"},
        {{"--window", "-root"}, "--window and --root exclude each other"},
        {{"--help", "--window", "--setup"}, "--window and --setup exclude each other"},
        {{"--window-id", "0"}, "--window-id: expected an X window id (decimal or 0x hex), got '0'"},
        {{"--window-id", "0x"}, "--window-id: expected an X window id (decimal or 0x hex), got '0x'"},
        {{"--window-id", "0x20000000"}, "--window-id: expected an X window id (decimal or 0x hex), got '0x20000000'"},
        {{"--window-id", "12ab"}, "--window-id: expected an X window id (decimal or 0x hex), got '12ab'"},
        {{"--window-id", "-5"}, "--window-id: expected an X window id (decimal or 0x hex), got '-5'"},
    };
    for (const Case& c : cases) {
        // Prints the arguments as a list of quoted strings, so that an empty one can be seen in a
        // failure.
        SCOPED_TRACE(testing::PrintToString(c.args));
        CommandLine l;
        std::string error;
        // EXPECT lets the remaining rows run after a failure, as nothing later relies on this one.
        EXPECT_FALSE(ParseCommandLine(c.args, nullptr, l, error));
        EXPECT_EQ(error, c.error);
    }
}

// An option given in a mode it does not belong to: one line naming the way to show it needs.
TEST(ParseCommandLine, RefusesAnOptionOutsideItsModes)
{
    struct Case {
        const char* line;
        const char* daemonWindow;  // XSCREENSAVER_WINDOW, nullptr: unset
        const char* error;
    };
    // The order of the checks is part of what is tested. In "--geometry 1x1 --window-id 7 --record
    // rec" both --geometry and --record are out of place, and --record is reported although it
    // stands last. In the same way --video-size without --headless is answered with what --video
    // needs, and only under --headless with its own need for --video.
    const Case cases[] = {
        {"--record rec", nullptr, "--record needs --headless"},
        {"--window --input in.txt", nullptr, "--input needs --headless"},
        {"--setup --gif show.gif", nullptr, "--gif needs --headless"},
        {"--root --video show.mp4", nullptr, "--video needs --headless"},
        {"--video-size 640x480", nullptr, "--video needs --headless"},  // it goes with --video
        {"--headless --video-size 640x480", nullptr, "--video-size needs --video"},
        {"--realtime", nullptr, "--realtime needs --headless"},
        {"--window-id 7 --realtime", nullptr, "--realtime needs --headless"},
        {"--headless --geometry 640x480", nullptr, "--geometry needs --window or --setup"},
        {"--geometry 640x480 -root", nullptr, "--geometry needs --window or --setup"},
        {"--window-id 7 --geometry 1x1", nullptr, "--geometry needs --window or --setup"},
        // Started by the daemon, without another way to show: the hack.
        {"--record rec", "0x600001", "--record needs --headless"},
        {"--frames 3 --realtime", "0x600001", "--realtime needs --headless"},
        // Several refused: the first in the order the desktop always checked them.
        {"--gif show.gif --record rec", nullptr, "--record needs --headless"},
        {"--geometry 1x1 --window-id 7 --record rec", nullptr, "--record needs --headless"},
    };
    for (const Case& c : cases) {
        // The conditional keeps a null pointer out of the string concatenation, where it would be
        // undefined behaviour; the parser itself is given the null.
        SCOPED_TRACE(std::string(c.line) + " / " + (c.daemonWindow ? c.daemonWindow : "unset"));
        CommandLine l;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(Split(c.line), c.daemonWindow, l, error));
        EXPECT_EQ(error, c.error);
    }
}

// Which X window the show draws into, from the options and XSCREENSAVER_WINDOW.
TEST(ParseCommandLine, NamesTheWindowOfTheDaemonTheOptionOrTheRoot)
{
    struct Case {
        const char* line;
        const char* daemonWindow;           // XSCREENSAVER_WINDOW, nullptr: unset
        std::optional<unsigned long> hack;  // none: another mode than the hack
    };
    // The order of choice is an explicit way to show, then --geometry, then the daemon's window.
    // --root takes the daemon's window when there is one and gives 0 only without it, while
    // --window-id overrides it. 6291457 is 0x600001 in decimal, so both spellings must name the
    // same window.
    const Case cases[] = {
        {"", nullptr, std::nullopt},             // the desktop's own full screen
        {"--window", "0x600001", std::nullopt},  // an explicit way to show wins
        {"--headless", "0x600001", std::nullopt},
        {"--setup", "0x600001", std::nullopt},
        {"--geometry 640x480", "0x600001", std::nullopt},  // a window
        {"--window", "root", std::nullopt},                // the daemon's window unused: not judged
        {"", "0x600001", 0x600001ul},                      // started by the daemon
        {"", "6291457", 6291457ul},
        {"--frames 9", "0x600001", 0x600001ul},
        {"--root", "0x600001", 0x600001ul},
        {"--root", nullptr, 0ul},                  // the root window
        {"--window-id 0x42", "0x600001", 0x42ul},  // the option names it
        {"--window-id 0x42", "root", 0x42ul},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " / " + (c.daemonWindow ? c.daemonWindow : "unset"));
        CommandLine l;
        std::string error;
        ASSERT_TRUE(ParseCommandLine(Split(c.line), c.daemonWindow, l, error)) << error;
        const HackRun* hack = As<HackRun>(l);
        // An empty optional differs from one holding 0, which keeps "not the hack" apart from "the
        // hack in the root window".
        EXPECT_EQ(hack ? std::optional(hack->window) : std::nullopt, c.hack);
    }
    // Both lines would draw into the daemon's window, so its malformed value is an error here,
    // whereas --window and --window-id 0x42 pass with the same value in the table above.
    for (const char* line : {"", "--root"}) {
        SCOPED_TRACE(line);
        CommandLine l;
        std::string error;
        EXPECT_FALSE(ParseCommandLine(Split(line), "root", l, error));
        EXPECT_EQ(error, "XSCREENSAVER_WINDOW: expected an X window id (decimal or 0x hex), got 'root'");
    }
}

}  // namespace
}  // namespace app
