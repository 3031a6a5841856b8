/*
 * Checks the command line from the raw words to the results drawn from them: the parsed options,
 * the X window to draw into and the machine configuration. Most tests walk a table of cases, parse
 * each into a fresh HostOptions and compare the outcome, with a trace that names the case on
 * failure. Accepted lines are checked by a small predicate on the fields they should set, refused
 * ones by their exact message. The later tests run ParseHostOptions first and hand its result on,
 * so they also cover how the steps fit together.
 */
#include "hosts/common/host_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>

namespace host {
namespace {

// Splits at white space and knows no quotes, so it cannot produce an empty argument or one with a
// blank inside. The table of refused lines needs both and therefore lists its arguments one by
// one. An empty line gives no arguments.
std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> args;
    std::istringstream in(line);
    for (std::string word; in >> word;) args.push_back(word);
    return args;
}

TEST(ParseHostOptions, NoArgumentsGiveTheDefaults)
{
    HostOptions o;
    o.headless = true;  // overwritten
    std::string error;
    // The parser adds the program's name itself, so an empty list is a complete command line.
    ASSERT_TRUE(ParseHostOptions({}, o, error));
    EXPECT_FALSE(o.window);
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.realtime);
    EXPECT_EQ(o.windowWidth, 0);
    EXPECT_EQ(o.windowHeight, 0);
    // For the optional fields this asks that no value is held; a held 0 would fail.
    EXPECT_FALSE(o.frames);
    EXPECT_EQ(o.recordDirectory, "");
    EXPECT_FALSE(o.startCentis);
    EXPECT_EQ(o.inputFile, "");
    EXPECT_EQ(o.displayCode, 0x08);
    EXPECT_TRUE(o.mouse);
    EXPECT_TRUE(o.xms);
    EXPECT_EQ(o.xmsKb, 16384u);
    EXPECT_FALSE(o.heapKb);
    EXPECT_EQ(o.cpu, pc::CpuClass::I80386);
    EXPECT_FALSE(o.help);
    EXPECT_FALSE(o.version);
}

// Covers each option in its accepted spellings: the value as the next word or after '=', one dash
// or two, and the ends of the number ranges. It also covers the rules between options, such as a
// size that implies a window and a repeated option whose last value holds.
TEST(ParseHostOptions, AcceptsEveryOption)
{
    struct Case {
        const char* line;
        // Looks at the fields that matter to the line, often with a neighbour that must stay
        // untouched: --no-mouse must leave xms on. Comparing an optional with a number is true
        // only when it holds that number, so "--heap-kb 0" must store a 0 and not leave the field
        // empty.
        std::function<bool(const HostOptions&)> holds;
    };
    // The range ends stand here, and their first refused neighbours in the table of bad lines:
    // 65535 and 65536 for --xms-kb, 4194303 and 4194304 for --heap-kb, 0x1FFFFFFF and 0x20000000
    // for --window-id. "--input=--odd-name" shows that a value may itself begin with dashes.
    const Case cases[] = {
        {"--window", [](const HostOptions& o) { return o.window && !o.headless; }},
        {"--window --geometry 800x600",
         [](const HostOptions& o) { return o.windowWidth == 800 && o.windowHeight == 600; }},
        {"--geometry=1X16384", [](const HostOptions& o) { return o.windowWidth == 1 && o.windowHeight == 16384; }},
        {"--headless", [](const HostOptions& o) { return o.headless && !o.realtime; }},
        {"--headless --realtime", [](const HostOptions& o) { return o.headless && o.realtime; }},
        {"--frames 1", [](const HostOptions& o) { return o.frames == 1u; }},
        {"--frames=2147483647", [](const HostOptions& o) { return o.frames == 2147483647u; }},
        {"--record out/frames", [](const HostOptions& o) { return o.recordDirectory == "out/frames"; }},
        {"--time 00:00:00.00", [](const HostOptions& o) { return o.startCentis == 0u; }},
        {"--time 23:59:59.99", [](const HostOptions& o) { return o.startCentis == 8639999u; }},
        {"--time=12:34:56.78",
         [](const HostOptions& o) { return o.startCentis == ((12 * 60 + 34) * 60 + 56) * 100 + 78u; }},
        {"--input keys.txt", [](const HostOptions& o) { return o.inputFile == "keys.txt"; }},
        {"--input=--odd-name", [](const HostOptions& o) { return o.inputFile == "--odd-name"; }},
        {"--gif run.gif --video=run.mp4 --video-size 640x480",
         [](const HostOptions& o) {
             // The three values are expected back exactly as typed, the size still as text and not
             // as two numbers.
             return o.gifFile == "run.gif" && o.videoFile == "run.mp4" && o.videoSize == "640x480";
         }},
        {"--adapter vga", [](const HostOptions& o) { return o.displayCode == 0x08; }},
        {"--adapter ega", [](const HostOptions& o) { return o.displayCode == 0x04; }},
        {"--adapter=mono", [](const HostOptions& o) { return o.displayCode == 0x07; }},
        {"--no-mouse", [](const HostOptions& o) { return !o.mouse && o.xms; }},
        {"--no-xms", [](const HostOptions& o) { return o.mouse && !o.xms; }},
        {"--xms-kb 0", [](const HostOptions& o) { return o.xmsKb == 0u; }},
        {"--xms-kb 65535", [](const HostOptions& o) { return o.xmsKb == 65535u; }},
        {"--heap-kb 0", [](const HostOptions& o) { return o.heapKb == 0u; }},
        {"--heap-kb 4194303", [](const HostOptions& o) { return o.heapKb == 4194303u; }},
        {"--cpu 8086", [](const HostOptions& o) { return o.cpu == pc::CpuClass::I8086; }},
        {"--cpu 286", [](const HostOptions& o) { return o.cpu == pc::CpuClass::I80286; }},
        {"--cpu 386", [](const HostOptions& o) { return o.cpu == pc::CpuClass::I80386; }},
        {"--root", [](const HostOptions& o) { return o.root && !o.windowId; }},
        {"-root", [](const HostOptions& o) { return o.root; }},
        {"--window-id 4194311", [](const HostOptions& o) { return o.windowId == 4194311ul && !o.root; }},
        {"-window-id 0x400007", [](const HostOptions& o) { return o.windowId == 0x400007ul; }},
        {"--window-id=0X1FFFFFFF", [](const HostOptions& o) { return o.windowId == 0x1FFFFFFFul; }},
        {"--setup", [](const HostOptions& o) { return o.setup && !o.window; }},
        {"--help", [](const HostOptions& o) { return o.help; }},
        {"--version", [](const HostOptions& o) { return o.version; }},
        {"-h", [](const HostOptions& o) { return o.help && !o.version; }},
        {"-V", [](const HostOptions& o) { return o.version && !o.help; }},
        {"-hV", [](const HostOptions& o) { return o.help && o.version; }},
        {"-window", [](const HostOptions& o) { return o.window; }},
        {"-headless -frames 3 -time=01:02:03.04",
         [](const HostOptions& o) { return o.headless && o.frames == 3u && o.startCentis == 372304u; }},
        // A window's size alone asks for the window; with another way to show it does not.
        {"--geometry 800x600",
         [](const HostOptions& o) { return o.window && o.windowWidth == 800 && o.windowHeight == 600; }},
        {"--setup --geometry 640x480",
         [](const HostOptions& o) { return o.setup && !o.window && o.windowWidth == 640; }},
        {"--headless --geometry 640x480", [](const HostOptions& o) { return o.headless && !o.window; }},
        {"--geometry 640x480 -root", [](const HostOptions& o) { return o.root && !o.window; }},
        {"--window", [](const HostOptions& o) { return o.window && o.windowWidth == 0 && o.windowHeight == 0; }},
        {"--frames 5 --frames 7", [](const HostOptions& o) { return o.frames == 7u; }},  // the last one holds
        {"--headless --time 01:02:03.04 --input in.txt --record rec --frames 3 --cpu 286 --no-mouse",
         [](const HostOptions& o) {
             // 01:02:03.04 is 62 minutes, then 3723 seconds, then 372304 hundredths. Options of
             // several kinds on one line must not disturb each other.
             return o.headless && o.startCentis == 372304u && o.inputFile == "in.txt" && o.recordDirectory == "rec" &&
                    o.frames == 3u && o.cpu == pc::CpuClass::I80286 && !o.mouse;
         }},
    };
    for (const Case& c : cases) {
        // The assertions below are the same for each case, so the trace is what tells which line
        // failed.
        SCOPED_TRACE(c.line);
        HostOptions o;
        std::string error;
        // A refused line ends the whole test here, since its fields would mean nothing; the
        // parser's message is printed with the failure.
        ASSERT_TRUE(ParseHostOptions(Split(c.line), o, error)) << error;
        EXPECT_TRUE(c.holds(o));
    }
}

// Holds the messages word for word, so a change of wording in the parser has to be made here too.
// Options appear in them with two dashes even when typed with one: "-frames" gives "--frames needs
// a value". Unknown options are quoted as typed.
TEST(ParseHostOptions, RejectsBadCommandLinesInOneLine)
{
    struct Case {
        // Given as separate words and not as a line for Split, because cases such as "" and " 3"
        // would not survive the splitting.
        std::vector<std::string> args;
        const char* error;
    };
    // Runs from unknown names over stray words and missing values to malformed ones, then to
    // options that exclude each other. A value that begins with a dash still belongs to its
    // option: "--frames -3" is a bad number and not an unknown option. A missing value and an
    // empty one give different messages: "--record" needs a value, while "--record=" has an empty
    // name. The long row of nines is too big even for 64 bits.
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
        {{"--frames"}, "--frames needs a value"},
        {{"--headless", "--record"}, "--record needs a value"},
        {{"--frames", "0"}, "--frames: expected a whole number from 1 to 2147483647, got '0'"},
        {{"--frames", "2147483648"}, "--frames: expected a whole number from 1 to 2147483647, got '2147483648'"},
        {{"--frames", "-3"}, "--frames: expected a whole number from 1 to 2147483647, got '-3'"},
        {{"--frames", "+3"}, "--frames: expected a whole number from 1 to 2147483647, got '+3'"},
        {{"--frames", "3x"}, "--frames: expected a whole number from 1 to 2147483647, got '3x'"},
        {{"--frames", " 3"}, "--frames: expected a whole number from 1 to 2147483647, got ' 3'"},
        {{"--frames="}, "--frames: expected a whole number from 1 to 2147483647, got ''"},
        {{"--frames", "99999999999999999999999"},
         "--frames: expected a whole number from 1 to 2147483647, got '99999999999999999999999'"},
        {{"--xms-kb", "65536"}, "--xms-kb: expected a whole number from 0 to 65535, got '65536'"},
        {{"--heap-kb", "4194304"}, "--heap-kb: expected a whole number from 0 to 4194303, got '4194304'"},
        {{"--heap-kb", "0x10"}, "--heap-kb: expected a whole number from 0 to 4194303, got '0x10'"},
        {{"--geometry", "800"}, "--geometry: expected WxH, each from 1 to 16384, got '800'"},
        {{"--geometry", "0x600"}, "--geometry: expected WxH, each from 1 to 16384, got '0x600'"},
        {{"--geometry", "800x"}, "--geometry: expected WxH, each from 1 to 16384, got '800x'"},
        {{"--geometry", "800x600x2"}, "--geometry: expected WxH, each from 1 to 16384, got '800x600x2'"},
        {{"--geometry", "16385x600"}, "--geometry: expected WxH, each from 1 to 16384, got '16385x600'"},
        {{"--time", "24:00:00.00"}, "--time: expected HH:MM:SS.CC from 00:00:00.00 to 23:59:59.99, got '24:00:00.00'"},
        {{"--time", "12:60:00.00"}, "--time: expected HH:MM:SS.CC from 00:00:00.00 to 23:59:59.99, got '12:60:00.00'"},
        {{"--time", "12:00:60.00"}, "--time: expected HH:MM:SS.CC from 00:00:00.00 to 23:59:59.99, got '12:00:60.00'"},
        {{"--time", "12:00:00"}, "--time: expected HH:MM:SS.CC from 00:00:00.00 to 23:59:59.99, got '12:00:00'"},
        {{"--time", "1:00:00.00"}, "--time: expected HH:MM:SS.CC from 00:00:00.00 to 23:59:59.99, got '1:00:00.00'"},
        {{"--time", "12:00:00.0a"}, "--time: expected HH:MM:SS.CC from 00:00:00.00 to 23:59:59.99, got '12:00:00.0a'"},
        {{"--time", "12-00-00.00"}, "--time: expected HH:MM:SS.CC from 00:00:00.00 to 23:59:59.99, got '12-00-00.00'"},
        {{"--adapter", "cga"}, "--adapter: expected vga, ega or mono, got 'cga'"},
        {{"--adapter", "VGA"}, "--adapter: expected vga, ega or mono, got 'VGA'"},
        {{"--cpu", "486"}, "--cpu: expected 8086, 286 or 386, got '486'"},
        {{"--cpu", "80286"}, "--cpu: expected 8086, 286 or 386, got '80286'"},
        {{"--input", ""}, "--input: the name is empty"},
        {{"--record="}, "--record: the name is empty"},
        {{"--window", "--headless"}, "--window and --headless exclude each other"},
        {{"--root", "--window-id", "7"}, "--root and --window-id exclude each other"},
        {{"--headless", "--setup"}, "--headless and --setup exclude each other"},
        {{"--window", "-root"}, "--window and --root exclude each other"},
        {{"--window-id", "0"}, "--window-id: expected an X window id (decimal or 0x hex), got '0'"},
        {{"--window-id", "0x"}, "--window-id: expected an X window id (decimal or 0x hex), got '0x'"},
        {{"--window-id", "0x20000000"}, "--window-id: expected an X window id (decimal or 0x hex), got '0x20000000'"},
        {{"--window-id", "12ab"}, "--window-id: expected an X window id (decimal or 0x hex), got '12ab'"},
        {{"--window-id", "-5"}, "--window-id: expected an X window id (decimal or 0x hex), got '-5'"},
    };
    for (const Case& c : cases) {
        // Prints the arguments as a list, which keeps empty words and blanks apart in the trace.
        SCOPED_TRACE(testing::PrintToString(c.args));
        HostOptions o;
        std::string error;
        // Does not stop the test, so one run shows all the cases that fail.
        EXPECT_FALSE(ParseHostOptions(c.args, o, error));
        // error starts out empty, so a refusal that sets no message fails here as well.
        EXPECT_EQ(error, c.error);
    }
}

// The usage text is written by hand apart from the option table, so this is what notices an option
// dropped from it. A new option has to be added to the lists here.
TEST(UsageText, NamesEveryOption)
{
    const std::string usage = UsageText();
    // Where an option takes a value, the placeholder is part of the search, so the documented form
    // is checked along with the name.
    for (const char* option :
         {"--window", "--geometry WxH", "--headless", "--realtime", "--frames N", "--record DIR", "--time HH:MM:SS.CC",
          "--input FILE", "--adapter vga|ega|mono", "--no-mouse", "--no-xms", "--xms-kb N", "--heap-kb N",
          "--cpu 8086|286|386", "--root", "--window-id ID", "--setup", "-h, --help", "-V, --version"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    for (const char* option : {"--gif FILE", "--video FILE", "--video-size WxH"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    // A last line without its newline would leave the shell's prompt on the same line.
    EXPECT_EQ(usage.back(), '\n');
}

// Which X window the show draws into, from the options and XSCREENSAVER_WINDOW.
TEST(ForeignWindowFor, NamesTheWindowOfTheDaemonTheOptionOrTheRoot)
{
    struct Case {
        const char* line;
        // Handed over as a parameter, so the test need not change the environment of its own
        // process.
        const char* daemonWindow;  // XSCREENSAVER_WINDOW, nullptr: unset
        // Three outcomes are told apart: no value for a window or screen of the show's own, 0 for
        // the root window, and any other number for that window.
        std::optional<unsigned long> window;
    };
    // Each explicit way to show is paired with a daemon window that it must ignore. 6291457 is
    // 0x600001 in decimal, so both spellings of the variable name the same window.
    const Case cases[] = {
        {"", nullptr, std::nullopt},             // the desktop's own full screen
        {"--window", "0x600001", std::nullopt},  // an explicit way to show wins
        {"--headless", "0x600001", std::nullopt},
        {"--setup", "0x600001", std::nullopt},
        {"", "0x600001", 0x600001ul},  // started by the daemon
        {"", "6291457", 6291457ul},
        {"--root", "0x600001", 0x600001ul},
        {"--root", nullptr, 0ul},                  // the root window
        {"--window-id 0x42", "0x600001", 0x42ul},  // the option names it
    };
    for (const Case& c : cases) {
        // A null pointer must not be appended to a string, hence the word for an unset variable.
        SCOPED_TRACE(std::string(c.line) + " / " + (c.daemonWindow ? c.daemonWindow : "unset"));
        HostOptions o;
        std::string error;
        // Parsing first matters: the window depends on the options as the parser leaves them. The
        // empty line yields plain defaults.
        ASSERT_TRUE(ParseHostOptions(Split(c.line), o, error)) << error;
        std::optional<unsigned long> window;
        ASSERT_TRUE(ForeignWindowFor(o, c.daemonWindow, window, error)) << error;
        // Compares the optionals whole, so an empty one does not pass for the root window's 0.
        EXPECT_EQ(window, c.window);
    }
    HostOptions o;
    std::string error;
    std::optional<unsigned long> window;
    // Default options ask for no way to show, so the variable decides and its text must be a
    // number. "root" is not taken as a name for the root window.
    EXPECT_FALSE(ForeignWindowFor(o, "root", window, error));
    EXPECT_EQ(error, "XSCREENSAVER_WINDOW: expected an X window id (decimal or 0x hex), got 'root'");
}

TEST(MachineConfigFor, DescribesTheMachine)
{
    HostOptions o;
    std::string error;
    // Each machine option is given a value other than its default, so a field that
    // MachineConfigFor failed to copy would show. --xms-kb beside --no-xms shows that the size is
    // passed on even with the driver switched off.
    ASSERT_TRUE(ParseHostOptions(Split("--headless --adapter mono --no-mouse --no-xms --xms-kb 1024 "
                                       "--heap-kb 300 --cpu 8086"),
                                 o, error));
    pc::MachineConfig config = MachineConfigFor(o, "/opt/tesserium");
    EXPECT_EQ(config.displayCode, 0x07);
    EXPECT_FALSE(config.mouse);
    EXPECT_FALSE(config.xms);
    EXPECT_EQ(config.xmsKb, 1024u);
    // KiB on the command line become bytes in the configuration: 307200 here.
    EXPECT_EQ(config.heapLimitBytes, 300u * 1024);
    EXPECT_EQ(config.cpu, pc::CpuClass::I8086);
    EXPECT_EQ(config.programPath, "/opt/tesserium");
    EXPECT_TRUE(config.retraceAlways);  // headless: no monitor

    // Parses into the same options again: the reset at the start of the parser must clear the mono
    // adapter, the heap limit and the rest of the first line.
    ASSERT_TRUE(ParseHostOptions(Split("--headless --realtime"), o, error));
    config = MachineConfigFor(o, "x");
    // --realtime changes the clock but adds no monitor, so this still follows --headless alone.
    EXPECT_TRUE(config.retraceAlways);
    // Without --heap-kb no limit may reach the machine, neither a default nor the 300 KiB from
    // before.
    EXPECT_FALSE(config.heapLimitBytes);
    EXPECT_EQ(config.displayCode, 0x08);
    EXPECT_TRUE(config.mouse);
    EXPECT_TRUE(config.xms);
    EXPECT_EQ(config.cpu, pc::CpuClass::I80386);
}

}  // namespace
}  // namespace host
