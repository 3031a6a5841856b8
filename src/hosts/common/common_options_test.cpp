/*
 * Checks the options that hosts share, from the text of a value to the machine it ends up
 * describing. A small helper looks an option up by name and calls its apply function, so the tests
 * go through the same table a host would use. Table-driven cases then cover the defaults, the
 * accepted values at both ends of their ranges, and the exact error text of refused ones. The last
 * test carries applied options on into MachineConfigFor and compares the resulting configuration
 * field by field.
 */
#include "hosts/common/common_options.h"

#include <gtest/gtest.h>

#include <functional>

namespace host {
namespace {

// Applies the option called name with value, as a host that shows it as shownName would.
bool Apply(const char* name, std::string_view value, CommonOptions& options, std::string& error,
           std::string_view shownName = {})
{
    // A misspelt name in a test case must fail the case with a message, not crash it: the pointer
    // is checked before apply is called through it.
    const CommonOption* option = FindCommonOption(name);
    if (option == nullptr) {
        error = "no such option";
        return false;
    }
    // An empty shownName stands for the command line's form, so "frames" is shown as "--frames"; a
    // page's form is passed in as plain "frames". The temporary string lives until apply returns,
    // which is long enough for the view made of it.
    return option->apply(shownName.empty() ? "--" + std::string(name) : std::string(shownName), value, options, error);
}

TEST(CommonOptions, DefaultsAreTheHostsTimeAndTheFullMachine)
{
    // Nothing is applied here, so these are the member initializers alone. An unset optional means
    // that the option was not given, which differs from a given 0.
    const CommonOptions o;
    EXPECT_FALSE(o.frames);
    EXPECT_FALSE(o.startCentis);
    EXPECT_EQ(o.machine.displayCode, 0x08);
    EXPECT_TRUE(o.machine.mouse);
    EXPECT_TRUE(o.machine.xms);
    EXPECT_EQ(o.machine.xmsKb, 16384u);
    EXPECT_FALSE(o.machine.heapKb);
    EXPECT_EQ(o.machine.cpu, pc::CpuClass::I80386);
}

TEST(CommonOptions, TheTableNamesEveryOptionOnceWithWhetherItTakesAValue)
{
    struct Case {
        const char* name;
        bool takesValue;
    };
    // A new common option needs a row here too, since the sizes are compared next.
    const Case cases[] = {{"frames", true},  {"time", true},   {"adapter", true}, {"no-mouse", false},
                          {"no-xms", false}, {"xms-kb", true}, {"heap-kb", true}, {"cpu", true}};
    // Equal sizes together with eight different names that are all found leave no room for a
    // duplicate or an unlisted entry.
    ASSERT_EQ(CommonOptionTable().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommonOption* option = FindCommonOption(c.name);
        // Has to stop the test on failure, because the next line dereferences option.
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->takesValue, c.takesValue);
    }
    EXPECT_EQ(FindCommonOption("--frames"), nullptr);  // names come without dashes
    EXPECT_EQ(FindCommonOption("headless"), nullptr);  // not every host's
    // The start of a name is no match; the lookup wants the whole name.
    EXPECT_EQ(FindCommonOption("fram"), nullptr);
}

TEST(CommonOptions, EachOptionSetsItsValue)
{
    struct Case {
        const char* name;
        const char* value;
        // Each case brings its own check, as the options land in fields of different types.
        // Comparing an optional with a number is false when it is unset, so "heap-kb" with "0"
        // passes only if a zero was really stored.
        std::function<bool(const CommonOptions&)> holds;
    };
    // Ranges are tried at their ends. The last time of day is ((23 * 60 + 59) * 60 + 59) * 100 +
    // 99 = 8639999 hundredths. The largest heap, 4194303 KB, is the last whose size in bytes stays
    // below 2^32. The two flags also check that switching one device off leaves the other on.
    const Case cases[] = {
        {"frames", "1", [](const CommonOptions& o) { return o.frames == 1u; }},
        {"frames", "2147483647", [](const CommonOptions& o) { return o.frames == 2147483647u; }},
        {"time", "00:00:00.00", [](const CommonOptions& o) { return o.startCentis == 0u; }},
        {"time", "23:59:59.99", [](const CommonOptions& o) { return o.startCentis == 8639999u; }},
        {"time", "12:34:56.78",
         [](const CommonOptions& o) { return o.startCentis == ((12 * 60 + 34) * 60 + 56) * 100 + 78u; }},
        {"adapter", "vga", [](const CommonOptions& o) { return o.machine.displayCode == 0x08; }},
        {"adapter", "ega", [](const CommonOptions& o) { return o.machine.displayCode == 0x04; }},
        {"adapter", "mono", [](const CommonOptions& o) { return o.machine.displayCode == 0x07; }},
        {"no-mouse", "", [](const CommonOptions& o) { return !o.machine.mouse && o.machine.xms; }},
        {"no-xms", "", [](const CommonOptions& o) { return o.machine.mouse && !o.machine.xms; }},
        {"xms-kb", "0", [](const CommonOptions& o) { return o.machine.xmsKb == 0u; }},
        {"xms-kb", "65535", [](const CommonOptions& o) { return o.machine.xmsKb == 65535u; }},
        {"heap-kb", "0", [](const CommonOptions& o) { return o.machine.heapKb == 0u; }},
        {"heap-kb", "4194303", [](const CommonOptions& o) { return o.machine.heapKb == 4194303u; }},
        {"cpu", "8086", [](const CommonOptions& o) { return o.machine.cpu == pc::CpuClass::I8086; }},
        {"cpu", "286", [](const CommonOptions& o) { return o.machine.cpu == pc::CpuClass::I80286; }},
        {"cpu", "386", [](const CommonOptions& o) { return o.machine.cpu == pc::CpuClass::I80386; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        // Fresh options for each case, so that no value set by an earlier one can make a later
        // check pass.
        CommonOptions o;
        std::string error;
        ASSERT_TRUE(Apply(c.name, c.value, o, error)) << error;
        EXPECT_TRUE(c.holds(o));
    }
}

// A malformed value: one line that names the option as its host shows it.
TEST(CommonOptions, RefuseMalformedValuesInOneLine)
{
    struct Case {
        const char* name;
        const char* value;
        const char* error;
        // Most rows leave this out and get the dashed name; the few that set it show that the
        // message repeats the host's spelling and adds no dashes itself.
        const char* shownName = "";  // "": --name
    };
    // Covers values one past a limit (0 and 2147483648 for frames), signs, spaces, trailing
    // letters, empty text and a number too long for 64 bits. Words must match in case and in full:
    // "VGA" and "80286" are refused although "vga" and "286" are accepted.
    const Case cases[] = {
        {"frames", "0", "--frames: expected a whole number from 1 to 2147483647, got '0'"},
        {"frames", "2147483648", "--frames: expected a whole number from 1 to 2147483647, got '2147483648'"},
        {"frames", "-3", "--frames: expected a whole number from 1 to 2147483647, got '-3'"},
        {"frames", "+3", "--frames: expected a whole number from 1 to 2147483647, got '+3'"},
        {"frames", "3x", "--frames: expected a whole number from 1 to 2147483647, got '3x'"},
        {"frames", " 3", "--frames: expected a whole number from 1 to 2147483647, got ' 3'"},
        {"frames", "", "--frames: expected a whole number from 1 to 2147483647, got ''"},
        {"frames", "99999999999999999999999",
         "--frames: expected a whole number from 1 to 2147483647, got '99999999999999999999999'"},
        {"frames", "x", "frames: expected a whole number from 1 to 2147483647, got 'x'", "frames"},
        {"xms-kb", "65536", "--xms-kb: expected a whole number from 0 to 65535, got '65536'"},
        {"heap-kb", "4194304", "--heap-kb: expected a whole number from 0 to 4194303, got '4194304'"},
        {"heap-kb", "0x10", "--heap-kb: expected a whole number from 0 to 4194303, got '0x10'"},
        {"time", "24:00:00.00", "--time: expected HH:MM:SS.CC from 00:00:00.00 to 23:59:59.99, got '24:00:00.00'"},
        {"time", "12:60:00.00", "--time: expected HH:MM:SS.CC from 00:00:00.00 to 23:59:59.99, got '12:60:00.00'"},
        {"time", "12:00:60.00", "--time: expected HH:MM:SS.CC from 00:00:00.00 to 23:59:59.99, got '12:00:60.00'"},
        {"time", "12:00:00", "--time: expected HH:MM:SS.CC from 00:00:00.00 to 23:59:59.99, got '12:00:00'"},
        {"time", "1:00:00.00", "--time: expected HH:MM:SS.CC from 00:00:00.00 to 23:59:59.99, got '1:00:00.00'"},
        {"time", "12:00:00.0a", "--time: expected HH:MM:SS.CC from 00:00:00.00 to 23:59:59.99, got '12:00:00.0a'"},
        {"time", "12-00-00.00", "--time: expected HH:MM:SS.CC from 00:00:00.00 to 23:59:59.99, got '12-00-00.00'"},
        {"time", "", "time: expected HH:MM:SS.CC from 00:00:00.00 to 23:59:59.99, got ''", "time"},
        {"adapter", "cga", "--adapter: expected vga, ega or mono, got 'cga'"},
        {"adapter", "VGA", "--adapter: expected vga, ega or mono, got 'VGA'"},
        {"cpu", "486", "--cpu: expected 8086, 286 or 386, got '486'"},
        {"cpu", "80286", "--cpu: expected 8086, 286 or 386, got '80286'"},
        {"cpu", "186", "cpu: expected 8086, 286 or 386, got '186'", "cpu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        CommonOptions o;
        std::string error;
        EXPECT_FALSE(Apply(c.name, c.value, o, error, c.shownName));
        // The whole message is compared, so a change to the wording or a limit in a parser has to
        // be made in these rows as well.
        EXPECT_EQ(error, c.error);
    }
}

TEST(MachineConfigFor, DescribesTheMachine)
{
    CommonOptions o;
    std::string error;
    // The first pair spells out its type and the braced ones after it take the same. All are
    // applied to one CommonOptions, so the options must also work together, each keeping what the
    // earlier ones set.
    for (const auto& [name, value] : {std::pair{"adapter", "mono"},
                                      {"no-mouse", ""},
                                      {"no-xms", ""},
                                      {"xms-kb", "1024"},
                                      {"heap-kb", "300"},
                                      {"cpu", "8086"}})
        ASSERT_TRUE(Apply(name, value, o, error)) << error;
    pc::MachineConfig config = MachineConfigFor(o.machine, "/opt/tesserium", true);
    EXPECT_EQ(config.displayCode, 0x07);
    EXPECT_FALSE(config.mouse);
    EXPECT_FALSE(config.xms);
    // The size asked for is passed on even though XMS itself is switched off.
    EXPECT_EQ(config.xmsKb, 1024u);
    // The option counts kilobytes and the configuration bytes: 300 becomes 307200.
    EXPECT_EQ(config.heapLimitBytes, 300u * 1024);
    EXPECT_EQ(config.cpu, pc::CpuClass::I8086);
    EXPECT_EQ(config.programPath, "/opt/tesserium");
    EXPECT_TRUE(config.retraceAlways);  // headless: no monitor

    // The same variable is assigned a configuration made from untouched options, so nothing of the
    // first machine may remain: the heap limit is unset again, not 0.
    config = MachineConfigFor(MachineOptions{}, "x", false);
    EXPECT_FALSE(config.retraceAlways);
    EXPECT_FALSE(config.heapLimitBytes);
    EXPECT_EQ(config.displayCode, 0x08);
    EXPECT_TRUE(config.mouse);
    EXPECT_TRUE(config.xms);
    EXPECT_EQ(config.xmsKb, 16384u);
    EXPECT_EQ(config.cpu, pc::CpuClass::I80386);
}

}  // namespace
}  // namespace host
