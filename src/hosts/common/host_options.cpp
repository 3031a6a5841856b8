/*
 * Turns the words of a command line into a HostOptions, and that into the X window to draw into
 * and the configuration of the emulated machine. One table drives the parsing: each row ties an
 * option's name to a function that checks the value and stores it. ParseHostOptions builds
 * getopt's own tables from those rows, and each code that getopt returns leads back to a row by
 * its index or its letter. Options are applied in the order given, and the checks that need
 * several of them follow after the last. The two functions that use the result expect one that has
 * passed those checks.
 */
#include "hosts/common/host_options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <utility>

namespace host {

namespace {

constexpr uint32_t MaxFrames = 0x7FFFFFFF;
constexpr uint32_t MaxWindowSide = 16384;
constexpr uint32_t MaxXmsKb = 0xFFFF;               // what the driver's 16-bit free-memory answer holds
// The division rounds down to 4194303, and 4194303 * 1024 = 4294966272 still fits. One more KiB
// would be 2^32 and wrap to 0 in MachineConfigFor.
constexpr uint32_t MaxHeapKb = 0xFFFFFFFFu / 1024;  // the limit in bytes fits 32 bits

// The quotes keep an empty value or a leading blank visible in a message: got '' or got ' 3'.
std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// A decimal number of digits only, within [low, high].
bool ParseUnsigned(std::string_view text, uint32_t low, uint32_t high, uint32_t& value)
{
    // The empty test comes first because text[0] is read next. Signs and leading blanks end here,
    // so "-3", "+3" and " 3" are refused.
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    // 64 bits let a number just past 32 bits reach the range test unwrapped. One too long even for
    // 64 bits comes back as an error in ec.
    uint64_t parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // from_chars stops at the first character that is no digit, so the whole text must have been
    // used: "3x" stops before the x, and "0x10" after the 0.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    if (parsed < low || parsed > high) return false;
    // Nothing is lost in the cast, since parsed is at most high. value is written only on success,
    // so a caller's default outlives a refused text.
    value = static_cast<uint32_t>(parsed);
    return true;
}

// The message is built from the same bounds that the check uses, so a changed limit shows in both.
// error is left alone on success.
bool ParseNumberOption(std::string_view name, std::string_view text, uint32_t low, uint32_t high, uint32_t& value,
                       std::string& error)
{
    if (ParseUnsigned(text, low, high, value)) return true;
    error = std::string(name) + ": expected a whole number from " + std::to_string(low) + " to " +
            std::to_string(high) + ", got " + Quoted(text);
    return false;
}

// Exactly two digits at text[at], at most `highest`.
bool TwoDigits(std::string_view text, size_t at, uint32_t highest, uint32_t& value)
{
    // Reads two characters without a length check: the caller must have made sure that text
    // reaches past at + 1.
    const char a = text[at];
    const char b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return false;
    value = static_cast<uint32_t>((a - '0') * 10 + (b - '0'));
    return value <= highest;
}

bool ParseTimeOfDay(std::string_view text, uint32_t& centis)
{
    // The length is tested first, which makes the fixed positions below valid: separators at 2, 5
    // and 8, and digit pairs at 0, 3, 6 and 9. A one-digit hour such as "1:00:00.00" fails by its
    // length.
    if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') return false;
    uint32_t hours = 0, minutes = 0, seconds = 0, hundredths = 0;
    if (!TwoDigits(text, 0, 23, hours) || !TwoDigits(text, 3, 59, minutes) || !TwoDigits(text, 6, 59, seconds) ||
        !TwoDigits(text, 9, 99, hundredths))
        return false;
    // For 12:34:56.78 this gives 754 minutes, then 45296 seconds, then 4529678 hundredths. The
    // latest time, 23:59:59.99, gives 8639999.
    centis = ((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths;
    return true;
}

bool ParseGeometry(std::string_view text, HostOptions& options)
{
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    uint32_t width = 0;
    uint32_t height = 0;
    // The split is at the first x, so "800x600x2" leaves "600x2" as the height, which is refused,
    // and "0x600" is a width of 0. Both halves must pass before options is touched.
    if (!ParseUnsigned(text.substr(0, x), 1, MaxWindowSide, width) ||
        !ParseUnsigned(text.substr(x + 1), 1, MaxWindowSide, height))
        return false;
    options.windowWidth = static_cast<int>(width);
    options.windowHeight = static_cast<int>(height);
    return true;
}

// An X window id: decimal, or hexadecimal after 0x; X gives ids of at most 29 bits.
bool ParseWindowId(std::string_view text, unsigned long& id)
{
    int base = 10;
    // from_chars does not take a 0x prefix itself, even in base 16, so it is cut off here. A bare
    // "0x" is too short for this branch and then fails as a decimal number at its x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty()) return false;
    uint64_t parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed, base);
    // 0 is refused as an id, which leaves it free to mean the root window in ForeignWindowFor.
    if (ec != std::errc() || end != text.data() + text.size() || parsed == 0 || parsed > 0x1FFFFFFF) return false;
    id = static_cast<unsigned long>(parsed);
    return true;
}

bool ParseName(std::string_view name, std::string_view value, std::string& to, std::string& error)
{
    // An empty string in HostOptions means that the option was not given, so "--record=" would
    // otherwise pass unnoticed as no recording.
    if (value.empty()) {
        error = std::string(name) + ": the name is empty";
        return false;
    }
    to = std::string(value);
    return true;
}

// A value kept as given, for the host that uses it to judge.
bool ParseValue(std::string_view name, std::string_view value, std::string& to, std::string& error)
{
    if (value.empty()) {
        error = std::string(name) + ": the value is empty";
        return false;
    }
    to = std::string(value);
    return true;
}

// Compares exactly, case included: "VGA" is not "vga". The meanings are plain ints so that adapter
// codes and processor classes share this function. expected is only text for the message and has
// to be changed along with choices.
bool ParseChoice(std::string_view name, std::string_view value,
                 std::initializer_list<std::pair<std::string_view, int>> choices, const char* expected, int& chosen,
                 std::string& error)
{
    for (const auto& [spelled, meaning] : choices) {
        if (value != spelled) continue;
        chosen = meaning;
        return true;
    }
    error = std::string(name) + ": expected " + expected + ", got " + Quoted(value);
    return false;
}

// One option: its name after the "--", the letter of its short form (0: none), and what
// it does with its value (a flag has none). apply gets the option's name with its "--"
// for its messages.
struct Option {
    const char* name;
    char letter;
    bool takesValue;
    bool (*apply)(std::string_view name, std::string_view value, HostOptions& options, std::string& error);
};

using O = HostOptions;
using V = std::string_view;
using E = std::string;

// The field and its new value are template arguments, so each flag becomes a plain function that
// fits Option::apply. The --no-... options use it with false to switch off a default.
template <bool HostOptions::*member, bool value>
bool Set(V, V, O& o, E&)
{
    o.*member = value;
    return true;
}

// A row's position becomes its getopt code through LongCode, so rows may be added or moved without
// touching the parser. The lambdas must capture nothing, or they would not convert to the function
// pointer in apply. UsageText is written by hand and needs its own line for a new option.
constexpr Option Options[] = {
    {"window", 0, false, Set<&O::window, true>},
    {"geometry", 0, true,
     [](V name, V value, O& o, E& error) {
         if (ParseGeometry(value, o)) {
             o.geometry = true;
             return true;
         }
         error = std::string(name) + ": expected WxH, each from 1 to " + std::to_string(MaxWindowSide) + ", got " +
                 Quoted(value);
         return false;
     }},
    {"headless", 0, false, Set<&O::headless, true>},
    {"realtime", 0, false, Set<&O::realtime, true>},
    {"root", 0, false, Set<&O::root, true>},
    {"window-id", 0, true,
     [](V name, V value, O& o, E& error) {
         unsigned long id = 0;
         if (!ParseWindowId(value, id)) {
             error = std::string(name) + ": expected an X window id (decimal or 0x hex), got " + Quoted(value);
             return false;
         }
         o.windowId = id;
         return true;
     }},
    {"setup", 0, false, Set<&O::setup, true>},
    {"frames", 0, true,
     [](V name, V value, O& o, E& error) {
         uint32_t frames = 0;
         if (!ParseNumberOption(name, value, 1, MaxFrames, frames, error)) return false;
         o.frames = frames;
         return true;
     }},
    {"record", 0, true,
     [](V name, V value, O& o, E& error) { return ParseName(name, value, o.recordDirectory, error); }},
    {"time", 0, true,
     [](V name, V value, O& o, E& error) {
         uint32_t centis = 0;
         if (!ParseTimeOfDay(value, centis)) {
             error = std::string(name) + ": expected HH:MM:SS.CC from 00:00:00.00 to 23:59:59.99, got " + Quoted(value);
             return false;
         }
         o.startCentis = centis;
         return true;
     }},
    {"input", 0, true, [](V name, V value, O& o, E& error) { return ParseName(name, value, o.inputFile, error); }},
    // The exports' names and size are judged by the headless host that makes them.
    {"gif", 0, true, [](V name, V value, O& o, E& error) { return ParseValue(name, value, o.gifFile, error); }},
    {"video", 0, true, [](V name, V value, O& o, E& error) { return ParseValue(name, value, o.videoFile, error); }},
    {"video-size", 0, true,
     [](V name, V value, O& o, E& error) { return ParseValue(name, value, o.videoSize, error); }},
    {"adapter", 0, true,
     [](V name, V value, O& o, E& error) {
         int code = 0;
         if (!ParseChoice(name, value, {{"vga", 0x08}, {"ega", 0x04}, {"mono", 0x07}}, "vga, ega or mono", code, error))
             return false;
         o.displayCode = static_cast<uint8_t>(code);
         return true;
     }},
    {"no-mouse", 0, false, Set<&O::mouse, false>},
    {"no-xms", 0, false, Set<&O::xms, false>},
    {"xms-kb", 0, true,
     [](V name, V value, O& o, E& error) { return ParseNumberOption(name, value, 0, MaxXmsKb, o.xmsKb, error); }},
    {"heap-kb", 0, true,
     [](V name, V value, O& o, E& error) {
         // heapKb is an optional, so a given 0 is a limit of 0 KiB, which differs from no limit at
         // all.
         uint32_t kb = 0;
         if (!ParseNumberOption(name, value, 0, MaxHeapKb, kb, error)) return false;
         o.heapKb = kb;
         return true;
     }},
    {"cpu", 0, true,
     [](V name, V value, O& o, E& error) {
         int cpu = 0;
         if (!ParseChoice(name, value,
                          {{"8086", static_cast<int>(pc::CpuClass::I8086)},
                           {"286", static_cast<int>(pc::CpuClass::I80286)},
                           {"386", static_cast<int>(pc::CpuClass::I80386)}},
                          "8086, 286 or 386", cpu, error))
             return false;
         o.cpu = static_cast<pc::CpuClass>(cpu);
         return true;
     }},
    {"help", 'h', false, Set<&O::help, true>},
    {"version", 'V', false, Set<&O::version, true>},
};

// getopt's code for Options[i] given by its long name: past every letter.
constexpr int LongCode(size_t index) { return 0x100 + static_cast<int>(index); }

// The option spelled in arg ("--name", "-name", "--name=value"): its name without the
// dashes and without any value.
std::string_view SpelledName(std::string_view arg)
{
    // For an argument of dashes alone find_first_not_of gives npos, and remove_prefix must not go
    // past the end, hence the min. "--frames=10" becomes "frames".
    arg.remove_prefix(std::min(arg.find_first_not_of('-'), arg.size()));
    return arg.substr(0, arg.find('='));
}

const Option* Named(std::string_view name)
{
    for (const Option& option : Options)
        if (name == option.name) return &option;
    return nullptr;
}

// Why getopt refused the option in arg (at which it stopped), in one line.
std::string Refused(std::string_view arg, int letter)
{
    // A letter is known when getopt stopped inside a group of short options: for "-hx" the message
    // names '-x' and not the whole argument.
    if (letter != 0) return "unknown option " + Quoted("-" + std::string(1, static_cast<char>(letter)));
    const std::string_view name = SpelledName(arg);
    const Option* option = Named(name);
    // A known flag with a value attached is told apart from an unknown name: "-root=1" gives
    // "--root takes no value", while "--frames-x=3" gives "unknown option '--frames-x'".
    if (option != nullptr && !option->takesValue && arg.find('=') != std::string_view::npos)
        return "--" + std::string(name) + " takes no value";
    return "unknown option " + Quoted(arg.substr(0, arg.find('=')));
}

}  // namespace

bool ParseHostOptions(const std::vector<std::string>& args, HostOptions& options, std::string& error)
{
    // Nothing of the caller's earlier values remains. After a failure options holds whatever was
    // applied before the bad argument.
    options = HostOptions{};
    // getopt_long_only takes both --name and the screen savers' -name, the letters' short
    // forms, and a value after '=' or as the next argument. It keeps its place in globals:
    // optind = 0 starts it afresh, opterr = 0 keeps its own messages back.
    std::vector<option> table;
    std::string letters = "+:";  // stop at the first argument that is not an option; report a missing value
    for (size_t i = 0; i < std::size(Options); ++i) {
        // With a null flag pointer getopt returns the last field, here LongCode(i), from which the
        // loop below finds the row again.
        table.push_back(
            {Options[i].name, Options[i].takesValue ? required_argument : no_argument, nullptr, LongCode(i)});
        // No ':' follows the letter, so getopt treats it as a flag. That suits the rows that have
        // one, help and version; a letter with a value would need the ':'.
        if (Options[i].letter != 0) letters += Options[i].letter;
    }
    table.push_back({nullptr, 0, nullptr, 0});
    std::vector<std::string> words = args;
    // getopt skips the first word as the program's name. This insertion must come before the
    // pointers are taken below, since it moves the strings.
    words.insert(words.begin(), "tesserium");
    std::vector<char*> argv;
    // argv points into words, and so does optarg later on, so words must stay unchanged until the
    // loop is done.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    optind = 0;
    opterr = 0;
    for (;;) {
        // Noted before the call, because getopt moves optind past what it reads. optind is 0 at
        // first although reading starts at word 1. In a group such as "-hV" it stays on the same
        // word until the last letter.
        const int at = std::max(optind, 1);  // the argument that getopt reads now
        const std::string_view arg = at < argc ? std::string_view(words[static_cast<size_t>(at)]) : std::string_view();
        const int code = getopt_long_only(argc, argv.data(), letters.c_str(), table.data(), nullptr);
        if (code == -1) {
            // Past the options: "--" (getopt's end of the options) or any other word.
            const int extra = arg == "--" ? at : optind;
            // getopt steps over "--", so optind would already point behind it; using its own
            // position reports it even as the last word. With no words left, all options have been
            // read.
            if (extra >= argc) break;
            error =
                "unexpected argument " + Quoted(words[static_cast<size_t>(extra)]) + " (tesserium takes options only)";
            return false;
        }
        if (code == '?') {
            // optopt holds a letter for a bad short option. For a long one it is 0 or a code from
            // LongCode, and Refused then goes by the argument's text.
            error = Refused(arg, optopt < 0x100 ? optopt : 0);
            return false;
        }
        // For a missing value getopt returns ':' and leaves the option's code in optopt. A letter
        // gives a negative index here ('h' is 0x68, so -152) and is looked up by the loop below.
        const int index = code == ':' ? optopt - 0x100 : code - 0x100;
        const Option* option = nullptr;
        if (index >= 0 && index < static_cast<int>(std::size(Options))) option = &Options[index];
        for (const Option& candidate : Options)
            if (code == candidate.letter) option = &candidate;
        // A long name counts only spelled whole: getopt takes a prefix too, which a later
        // option could make ambiguous.
        if (option == nullptr || (code != option->letter && SpelledName(arg) != option->name)) {
            // "--head" ends here: getopt takes it as headless, but the spelled name differs. A
            // short letter skips that comparison, as its argument holds no long name.
            error = "unknown option " + Quoted(arg.substr(0, arg.find('=')));
            return false;
        }
        const std::string name = std::string("--") + option->name;
        if (code == ':') {
            error = name + " needs a value";
            return false;
        }
        // optarg is null for a flag, and a string_view must not be made from a null pointer.
        // "--frames=" arrives as an empty string instead, so its own parser refuses it.
        if (!option->apply(name, optarg == nullptr ? std::string_view() : std::string_view(optarg), options, error))
            return false;
    }
    // The ways to show exclude each other.
    const std::pair<bool, const char*> ways[] = {
        {options.window, "--window"}, {options.headless, "--headless"},
        {options.root, "--root"},     {options.windowId.has_value(), "--window-id"},
        {options.setup, "--setup"},
    };
    // Remembers the first way found, in the order of the list and not of the command line, so the
    // message for a pair is the same either way round. It also tells the size rule below whether a
    // way was given.
    const char* chosen = nullptr;
    for (const auto& [given, name] : ways) {
        if (!given) continue;
        if (chosen) {
            error = std::string(chosen) + " and " + name + " exclude each other";
            return false;
        }
        chosen = name;
    }
    // A window's size asks for a window.
    if (options.geometry && chosen == nullptr) options.window = true;
    return true;
}

bool ForeignWindowFor(const HostOptions& options, const char* xscreensaverWindow, std::optional<unsigned long>& window,
                      std::string& error)
{
    window.reset();
    // Comes first, so with --window-id the daemon's value is not even parsed, and a malformed one
    // does no harm.
    if (options.windowId) {
        window = options.windowId;
        return true;
    }
    // A --geometry alone has set window by now, so it too keeps the show out of the daemon's
    // window. --root is not among these, since it may need the daemon's window.
    const bool otherWay = options.window || options.headless || options.setup;
    if (otherWay || (!options.root && !xscreensaverWindow)) return true;
    if (!xscreensaverWindow) {
        // Reached only with --root and no daemon window. This 0 is a held value, unlike the empty
        // optional that means no foreign window.
        window = 0;  // the root window
        return true;
    }
    unsigned long id = 0;
    if (!ParseWindowId(xscreensaverWindow, id)) {
        error = "XSCREENSAVER_WINDOW: expected an X window id (decimal or 0x hex), got " + Quoted(xscreensaverWindow);
        return false;
    }
    window = id;
    return true;
}

std::string UsageText()
{
    return "usage: tesserium [options]\n"
           "Runs the show full screen; its settings come from tesserium.ini beside the program, or in\n"
           "$XDG_CONFIG_HOME/tesserium (~/.config/tesserium) when the program's folder is not writable.\n"
           "Started with XSCREENSAVER_WINDOW set, it draws into that window (as --root).\n"
           "Every option may be spelled with one dash too (-root, -window-id ID).\n"
           "  --window              a resizable window instead of full screen\n"
           "  --geometry WxH        the window's size at start (default: the largest 4:3 size that\n"
           "                        fits the screen); implies --window\n"
           "  --headless            no window and no sound; virtual clock\n"
           "  --realtime            with --headless: the real clock instead\n"
           "  --root                draw into the screen saver daemon's window (XSCREENSAVER_WINDOW),\n"
           "                        else the root window; no keys or mouse, SIGTERM ends the show\n"
           "  --window-id ID        draw into the X window ID (decimal or 0x hex), like --root\n"
           "  --setup               a window with the setup dialog open; ends when the dialog closes\n"
           "  --frames N            once N frames have been shown, put a space key into the keyboard buffer\n"
           "  --record DIR          write every shown frame to DIR/frame-000001.png, ...\n"
           "  --gif FILE            with --headless: the run as an animated GIF (640x480)\n"
           "  --video FILE          with --headless: the run as a video, FILE.mp4 (H.264) or FILE.webm (VP9)\n"
           "  --video-size WxH      the video's size (default 1280x960)\n"
           "  --time HH:MM:SS.CC    the time of day at start (default: the host's)\n"
           "  --input FILE          scripted input, one event a line: TIME EVENT (TIME in ms, or fN)\n"
           "  --adapter vga|ega|mono  the display adapter (default vga)\n"
           "  --no-mouse            no mouse driver\n"
           "  --no-xms              no XMS driver\n"
           "  --xms-kb N            free extended memory in KiB, 0 to 65535 (default 16384)\n"
           "  --heap-kb N           limit the heap to N KiB (default: the host's memory)\n"
           "  --cpu 8086|286|386    the processor class (default 386)\n"
           "  -h, --help            this text\n"
           "  -V, --version         the version\n"
           "Exit codes of the host: 64 a bad command line, 65 waiting for a key with no scripted\n"
           "input left (headless), 74 a recording, GIF or video that cannot be written, 128+N\n"
           "signal N (SIGTERM gives 0 when the show draws into another program's window).\n";
}

pc::MachineConfig MachineConfigFor(const HostOptions& options, std::string programPath)
{
    pc::MachineConfig config;
    config.displayCode = options.displayCode;
    config.mouse = options.mouse;
    config.xms = options.xms;
    config.xmsKb = options.xmsKb;
    // Without --heap-kb the field keeps the default of MachineConfig. The product cannot wrap,
    // because the parser holds heapKb to MaxHeapKb; 300 KiB become 307200 bytes.
    if (options.heapKb) config.heapLimitBytes = *options.heapKb * 1024;
    config.cpu = options.cpu;
    config.programPath = std::move(programPath);
    config.retraceAlways = options.headless;  // no monitor: nothing to wait for
    return config;
}

}  // namespace host
