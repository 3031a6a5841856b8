#include "app/command_line/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <string_view>
#include <utility>

#include "hosts/common/option_values.h"

namespace app {

namespace {

using host::Quoted;

constexpr uint32_t MaxWindowSide = 16384;

// The modes, a bit each, for an option to name those it belongs to.
enum ModeBit : uint8_t {
    FullScreen = 1 << 0,
    Window = 1 << 1,
    Hack = 1 << 2,
    Setup = 1 << 3,
    Headless = 1 << 4,
};
constexpr uint8_t EveryMode = FullScreen | Window | Hack | Setup | Headless;

// What the entry point's own options give, before the mode is known.
struct Given {
    int windowWidth = 0;
    int windowHeight = 0;
    unsigned long windowId = 0;
    HeadlessRun headless;
};

bool ParseGeometry(std::string_view text, int& width, int& height)
{
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    uint32_t w = 0;
    uint32_t h = 0;
    if (!host::ParseUnsigned(text.substr(0, x), 1, MaxWindowSide, w) ||
        !host::ParseUnsigned(text.substr(x + 1), 1, MaxWindowSide, h))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// An X window id: decimal, or hexadecimal after 0x; X gives ids of at most 29 bits.
bool ParseWindowId(std::string_view text, unsigned long& id)
{
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty()) return false;
    uint64_t parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed, base);
    if (ec != std::errc() || end != text.data() + text.size() || parsed == 0 || parsed > 0x1FFFFFFF) return false;
    id = static_cast<unsigned long>(parsed);
    return true;
}

std::string WindowIdError(std::string_view name, std::string_view value)
{
    return std::string(name) + ": expected an X window id (decimal or 0x hex), got " + Quoted(value);
}

// One of the entry point's own options: its name after the "--", the letter of its short
// form (0: none), whether it takes a value, the mode it chooses when it is a way to show,
// the modes it belongs to, the option it needs besides (whose modes it then takes), and
// what it does with its value. apply gets the option's name with its "--" for its messages.
struct OwnOption {
    const char* name;
    char letter;
    bool takesValue;
    uint8_t chooses;       // 0: not a way to show
    uint8_t modes;         // with goesWith: none of its own
    const char* goesWith;  // nullptr: none
    bool (*apply)(std::string_view name, std::string_view value, Given& given, std::string& error);
};

using V = std::string_view;
using E = std::string;

bool Flag(V, V, Given&, E&) { return true; }

// The ways to show first, in the order in which their exclusions are named; then the
// others, in the order in which their refusals are checked.
constexpr OwnOption OwnOptions[] = {
    {"window", 0, false, Window, Window, nullptr, Flag},
    {"headless", 0, false, Headless, Headless, nullptr, Flag},
    {"root", 0, false, Hack, Hack, nullptr, Flag},
    {"window-id", 0, true, Hack, Hack, nullptr,
     [](V name, V value, Given& g, E& error) {
         if (ParseWindowId(value, g.windowId)) return true;
         error = WindowIdError(name, value);
         return false;
     }},
    {"setup", 0, false, Setup, Setup, nullptr, Flag},
    {"record", 0, true, 0, Headless, nullptr,
     [](V name, V value, Given& g, E& error) {
         return host::ParseNonEmpty(name, value, "name", g.headless.recordDirectory, error);
     }},
    {"input", 0, true, 0, Headless, nullptr,
     [](V name, V value, Given& g, E& error) {
         return host::ParseNonEmpty(name, value, "name", g.headless.inputFile, error);
     }},
    // The exports' names and size are judged by the headless host that makes them.
    {"gif", 0, true, 0, Headless, nullptr,
     [](V name, V value, Given& g, E& error) {
         return host::ParseNonEmpty(name, value, "value", g.headless.gifFile, error);
     }},
    {"video", 0, true, 0, Headless, nullptr,
     [](V name, V value, Given& g, E& error) {
         return host::ParseNonEmpty(name, value, "value", g.headless.videoFile, error);
     }},
    {"video-size", 0, true, 0, 0, "video",
     [](V name, V value, Given& g, E& error) {
         return host::ParseNonEmpty(name, value, "value", g.headless.videoSize, error);
     }},
    {"realtime", 0, false, 0, Headless, nullptr,
     [](V, V, Given& g, E&) {
         g.headless.realtime = true;
         return true;
     }},
    {"geometry", 0, true, 0, Window | Setup, nullptr,
     [](V name, V value, Given& g, E& error) {
         if (ParseGeometry(value, g.windowWidth, g.windowHeight)) return true;
         error = std::string(name) + ": expected WxH, each from 1 to " + std::to_string(MaxWindowSide) + ", got " +
                 Quoted(value);
         return false;
     }},
    {"help", 'h', false, 0, EveryMode, nullptr, Flag},
    {"version", 'V', false, 0, EveryMode, nullptr, Flag},
};

constexpr size_t OwnCount = std::size(OwnOptions);
using GivenSet = std::array<bool, OwnCount>;

// The index of the own option called name.
constexpr size_t Own(std::string_view name)
{
    size_t index = 0;
    while (index < OwnCount && OwnOptions[index].name != name) ++index;
    return index;
}

// "--NAME needs " and the ways to show that give the option's modes, in the table's order.
std::string NeedsItsModes(const OwnOption& option)
{
    std::string ways;
    for (const OwnOption& way : OwnOptions) {
        if ((way.chooses & option.modes) == 0) continue;
        ways += (ways.empty() ? "--" : " or --") + std::string(way.name);
    }
    return "--" + std::string(option.name) + " needs " + ways;
}

// Why the option, given with the options of given, is refused in mode; "": it is not.
std::string Refusal(const OwnOption& option, uint8_t mode, const GivenSet& given)
{
    if (option.goesWith == nullptr) return (option.modes & mode) != 0 ? std::string() : NeedsItsModes(option);
    const size_t partner = Own(option.goesWith);
    if ((OwnOptions[partner].modes & mode) == 0) return NeedsItsModes(OwnOptions[partner]);
    if (!given[partner]) return "--" + std::string(option.name) + " needs --" + option.goesWith;
    return {};
}

// The mode that the way to show given (nullptr: none) asks for. Without one, a window's
// size asks for a window, and the daemon's window for the hack.
uint8_t ModeAskedFor(const OwnOption* way, bool geometry, const char* xscreensaverWindow)
{
    if (way != nullptr) return way->chooses;
    if (geometry) return Window;
    return xscreensaverWindow != nullptr ? Hack : FullScreen;
}

// An option as getopt sees it: one of the entry point's own (own: its index) or a common one.
struct Spelling {
    const char* name;
    char letter;
    bool takesValue;
    size_t own;
    const host::CommonOption* common;  // nullptr: an own option
};

std::vector<Spelling> Spellings()
{
    std::vector<Spelling> all;
    for (size_t i = 0; i < OwnCount; ++i)
        all.push_back({OwnOptions[i].name, OwnOptions[i].letter, OwnOptions[i].takesValue, i, nullptr});
    for (const host::CommonOption& common : host::CommonOptionTable())
        all.push_back({common.name, 0, common.takesValue, OwnCount, &common});
    return all;
}

// getopt's code for the spelling at index given by its long name: past every letter.
constexpr int LongCode(size_t index) { return 0x100 + static_cast<int>(index); }

// The option spelled in arg ("--name", "-name", "--name=value"): its name without the
// dashes and without any value.
std::string_view SpelledName(std::string_view arg)
{
    arg.remove_prefix(std::min(arg.find_first_not_of('-'), arg.size()));
    return arg.substr(0, arg.find('='));
}

// Why getopt refused the option in arg (at which it stopped), in one line.
std::string Refused(const std::vector<Spelling>& spellings, std::string_view arg, int letter)
{
    std::string refusal = "unknown option ";
    if (letter != 0) {
        const char spelled[] = {'-', static_cast<char>(letter)};
        return refusal.append(Quoted(std::string_view(spelled, 2)));
    }
    const std::string_view name = SpelledName(arg);
    for (const Spelling& spelling : spellings) {
        if (name == spelling.name && !spelling.takesValue && arg.find('=') != std::string_view::npos)
            return std::string("--").append(name).append(" takes no value");
    }
    return refusal.append(Quoted(arg.substr(0, arg.find('='))));
}

// Reads the options of args into line.common and given, marking the own ones given.
bool ReadOptions(const std::vector<std::string>& args, CommandLine& line, Given& given, GivenSet& isGiven,
                 std::string& error)
{
    const std::vector<Spelling> spellings = Spellings();
    // getopt_long_only takes both --name and the screen savers' -name, the letters' short
    // forms, and a value after '=' or as the next argument. It keeps its place in globals:
    // optind = 0 starts it afresh, opterr = 0 keeps its own messages back.
    std::vector<option> table;
    std::string letters = "+:";  // stop at the first argument that is not an option; report a missing value
    for (size_t i = 0; i < spellings.size(); ++i) {
        table.push_back(
            {spellings[i].name, spellings[i].takesValue ? required_argument : no_argument, nullptr, LongCode(i)});
        if (spellings[i].letter != 0) letters += spellings[i].letter;
    }
    table.push_back({nullptr, 0, nullptr, 0});
    std::vector<std::string> words = args;
    words.insert(words.begin(), "tesserium");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    optind = 0;
    opterr = 0;
    for (;;) {
        const int at = std::max(optind, 1);  // the argument that getopt reads now
        const std::string_view arg = at < argc ? std::string_view(words[static_cast<size_t>(at)]) : std::string_view();
        const int code = getopt_long_only(argc, argv.data(), letters.c_str(), table.data(), nullptr);
        if (code == -1) {
            // Past the options: "--" (getopt's end of the options) or any other word.
            const int extra = arg == "--" ? at : optind;
            if (extra >= argc) return true;
            error =
                "unexpected argument " + Quoted(words[static_cast<size_t>(extra)]) + " (tesserium takes options only)";
            return false;
        }
        if (code == '?') {
            error = Refused(spellings, arg, optopt < 0x100 ? optopt : 0);
            return false;
        }
        const int index = code == ':' ? optopt - 0x100 : code - 0x100;
        const Spelling* spelling = nullptr;
        if (index >= 0 && index < static_cast<int>(spellings.size())) spelling = &spellings[static_cast<size_t>(index)];
        for (const Spelling& candidate : spellings)
            if (code == candidate.letter) spelling = &candidate;
        // A long name counts only spelled whole: getopt takes a prefix too, which a later
        // option could make ambiguous.
        if (spelling == nullptr || (code != spelling->letter && SpelledName(arg) != spelling->name)) {
            error = "unknown option " + Quoted(arg.substr(0, arg.find('=')));
            return false;
        }
        const std::string name = std::string("--") + spelling->name;
        if (code == ':') {
            error = name + " needs a value";
            return false;
        }
        const std::string_view value = optarg == nullptr ? std::string_view() : std::string_view(optarg);
        if (spelling->common != nullptr) {
            if (!spelling->common->apply(name, value, line.common, error)) return false;
        } else {
            if (!OwnOptions[spelling->own].apply(name, value, given, error)) return false;
            isGiven[spelling->own] = true;
        }
    }
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, const char* xscreensaverWindow, CommandLine& line,
                      std::string& error)
{
    line = CommandLine{};
    Given given;
    GivenSet isGiven{};
    if (!ReadOptions(args, line, given, isGiven, error)) return false;

    const OwnOption* way = nullptr;
    for (size_t i = 0; i < OwnCount; ++i) {
        if (!isGiven[i] || OwnOptions[i].chooses == 0) continue;
        if (way != nullptr) {
            error = "--" + std::string(way->name) + " and --" + OwnOptions[i].name + " exclude each other";
            return false;
        }
        way = &OwnOptions[i];
    }
    if (isGiven[Own("help")]) {
        line.mode = HelpAsked{};
        return true;
    }
    if (isGiven[Own("version")]) {
        line.mode = VersionAsked{};
        return true;
    }
    const uint8_t mode = ModeAskedFor(way, isGiven[Own("geometry")], xscreensaverWindow);
    for (size_t i = 0; i < OwnCount; ++i) {
        if (!isGiven[i]) continue;
        error = Refusal(OwnOptions[i], mode, isGiven);
        if (!error.empty()) return false;
    }

    switch (mode) {
    case FullScreen: line.mode = DesktopRun{}; break;
    case Window:
        line.mode = DesktopRun{.window = true, .windowWidth = given.windowWidth, .windowHeight = given.windowHeight};
        break;
    case Setup: line.mode = SetupRun{.windowWidth = given.windowWidth, .windowHeight = given.windowHeight}; break;
    case Headless: line.mode = std::move(given.headless); break;
    case Hack: {
        HackRun hack;  // --root without the daemon's window: the root window
        if (isGiven[Own("window-id")]) {
            hack.window = given.windowId;
        } else if (xscreensaverWindow != nullptr && !ParseWindowId(xscreensaverWindow, hack.window)) {
            error = WindowIdError("XSCREENSAVER_WINDOW", xscreensaverWindow);
            return false;
        }
        line.mode = hack;
        break;
    }
    }
    return true;
}

}  // namespace app
