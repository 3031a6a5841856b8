#include "hosts/common/host_options.h"

#include <charconv>
#include <string_view>
#include <utility>

namespace host {

namespace {

constexpr uint32_t MaxFrames = 0x7FFFFFFF;
constexpr uint32_t MaxWindowSide = 16384;
constexpr uint32_t MaxXmsKb = 0xFFFF;               // what the driver's 16-bit free-memory answer holds
constexpr uint32_t MaxHeapKb = 0xFFFFFFFFu / 1024;  // the limit in bytes fits 32 bits

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// A decimal number of digits only, within [low, high].
bool ParseUnsigned(std::string_view text, uint32_t low, uint32_t high, uint32_t& value)
{
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    uint64_t parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    if (parsed < low || parsed > high) return false;
    value = static_cast<uint32_t>(parsed);
    return true;
}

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
    const char a = text[at];
    const char b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return false;
    value = static_cast<uint32_t>((a - '0') * 10 + (b - '0'));
    return value <= highest;
}

bool ParseTimeOfDay(std::string_view text, uint32_t& centis)
{
    if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') return false;
    uint32_t hours = 0, minutes = 0, seconds = 0, hundredths = 0;
    if (!TwoDigits(text, 0, 23, hours) || !TwoDigits(text, 3, 59, minutes) || !TwoDigits(text, 6, 59, seconds) ||
        !TwoDigits(text, 9, 99, hundredths))
        return false;
    centis = ((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths;
    return true;
}

bool ParseGeometry(std::string_view text, HostOptions& options)
{
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    uint32_t width = 0;
    uint32_t height = 0;
    if (!ParseUnsigned(text.substr(0, x), 1, MaxWindowSide, width) ||
        !ParseUnsigned(text.substr(x + 1), 1, MaxWindowSide, height))
        return false;
    options.windowWidth = static_cast<int>(width);
    options.windowHeight = static_cast<int>(height);
    return true;
}

struct Flag {
    std::string_view name;
    bool HostOptions::*member;
    bool value;
};
constexpr Flag Flags[] = {
    {"--window", &HostOptions::window, true},     {"--headless", &HostOptions::headless, true},
    {"--realtime", &HostOptions::realtime, true}, {"--no-mouse", &HostOptions::mouse, false},
    {"--no-xms", &HostOptions::xms, false},       {"--root", &HostOptions::root, true},
    {"--setup", &HostOptions::setup, true},       {"--help", &HostOptions::help, true},
    {"--version", &HostOptions::version, true},
};

constexpr std::string_view ValueOptions[] = {
    "--geometry", "--frames", "--record",  "--time", "--input",
    "--adapter",  "--xms-kb", "--heap-kb", "--cpu",  "--window-id",
};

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

bool ApplyValue(std::string_view name, std::string_view value, HostOptions& options, std::string& error)
{
    uint32_t number = 0;
    if (name == "--geometry") {
        if (ParseGeometry(value, options)) return true;
        error = "--geometry: expected WxH, each from 1 to " + std::to_string(MaxWindowSide) + ", got " + Quoted(value);
        return false;
    }
    if (name == "--frames") {
        if (!ParseNumberOption(name, value, 1, MaxFrames, number, error)) return false;
        options.frames = number;
        return true;
    }
    if (name == "--record" || name == "--input") {
        if (value.empty()) {
            error = std::string(name) + ": the name is empty";
            return false;
        }
        (name == "--record" ? options.recordDirectory : options.inputFile) = std::string(value);
        return true;
    }
    if (name == "--time") {
        if (ParseTimeOfDay(value, number)) {
            options.startCentis = number;
            return true;
        }
        error = "--time: expected HH:MM:SS.CC from 00:00:00.00 to 23:59:59.99, got " + Quoted(value);
        return false;
    }
    if (name == "--adapter") {
        if (value == "vga") {
            options.displayCode = 0x08;
        } else if (value == "ega") {
            options.displayCode = 0x04;
        } else if (value == "mono") {
            options.displayCode = 0x07;
        } else {
            error = "--adapter: expected vga, ega or mono, got " + Quoted(value);
            return false;
        }
        return true;
    }
    if (name == "--window-id") {
        unsigned long id = 0;
        if (!ParseWindowId(value, id)) {
            error = "--window-id: expected an X window id (decimal or 0x hex), got " + Quoted(value);
            return false;
        }
        options.windowId = id;
        return true;
    }
    if (name == "--xms-kb") {
        if (!ParseNumberOption(name, value, 0, MaxXmsKb, number, error)) return false;
        options.xmsKb = number;
        return true;
    }
    if (name == "--heap-kb") {
        if (!ParseNumberOption(name, value, 0, MaxHeapKb, number, error)) return false;
        options.heapKb = number;
        return true;
    }
    // --cpu
    if (value == "8086") {
        options.cpu = pc::CpuClass::I8086;
    } else if (value == "286") {
        options.cpu = pc::CpuClass::I80286;
    } else if (value == "386") {
        options.cpu = pc::CpuClass::I80386;
    } else {
        error = "--cpu: expected 8086, 286 or 386, got " + Quoted(value);
        return false;
    }
    return true;
}

}  // namespace

bool ParseHostOptions(const std::vector<std::string>& args, HostOptions& options, std::string& error)
{
    options = HostOptions{};
    for (size_t i = 0; i < args.size(); ++i) {
        std::string spelled = args[i];
        if (spelled == "-root" || spelled == "-window-id" || spelled.starts_with("-window-id=")) spelled.insert(0, "-");
        const std::string_view arg = spelled;
        if (arg.size() < 3 || arg.substr(0, 2) != "--") {
            error = "unexpected argument " + Quoted(arg) + " (tesserium takes options only)";
            return false;
        }
        const size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const bool inlineValue = equals != std::string_view::npos;

        bool known = false;
        for (const Flag& flag : Flags) {
            if (name != flag.name) continue;
            if (inlineValue) {
                error = std::string(name) + " takes no value";
                return false;
            }
            options.*flag.member = flag.value;
            known = true;
        }
        if (known) continue;

        for (const std::string_view valueOption : ValueOptions) {
            if (name != valueOption) continue;
            std::string_view value;
            if (inlineValue) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                error = std::string(name) + " needs a value";
                return false;
            }
            if (!ApplyValue(name, value, options, error)) return false;
            known = true;
        }
        if (!known) {
            error = "unknown option " + Quoted(name);
            return false;
        }
    }
    // The ways to show exclude each other.
    const std::pair<bool, const char*> ways[] = {
        {options.window, "--window"}, {options.headless, "--headless"},
        {options.root, "--root"},     {options.windowId.has_value(), "--window-id"},
        {options.setup, "--setup"},
    };
    const char* chosen = nullptr;
    for (const auto& [given, name] : ways) {
        if (!given) continue;
        if (chosen) {
            error = std::string(chosen) + " and " + name + " exclude each other";
            return false;
        }
        chosen = name;
    }
    return true;
}

bool ForeignWindowFor(const HostOptions& options, const char* xscreensaverWindow, std::optional<unsigned long>& window,
                      std::string& error)
{
    window.reset();
    if (options.windowId) {
        window = options.windowId;
        return true;
    }
    const bool otherWay = options.window || options.headless || options.setup;
    if (otherWay || (!options.root && !xscreensaverWindow)) return true;
    if (!xscreensaverWindow) {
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
           "  --window              a resizable window instead of full screen\n"
           "  --geometry WxH        with --window: its size at start (default: the largest 4:3\n"
           "                        size that fits the screen)\n"
           "  --headless            no window and no sound; virtual clock\n"
           "  --realtime            with --headless: the real clock instead\n"
           "  --root                draw into the screen saver daemon's window (XSCREENSAVER_WINDOW),\n"
           "                        else the root window; no keys or mouse, SIGTERM ends the show\n"
           "  --window-id ID        draw into the X window ID (decimal or 0x hex), like --root\n"
           "  --setup               a window with the setup dialog open; ends when the dialog closes\n"
           "  --frames N            once N frames have been shown, put a space key into the keyboard buffer\n"
           "  --record DIR          write every shown frame to DIR/frame-000001.png, ...\n"
           "  --time HH:MM:SS.CC    the time of day at start (default: the host's)\n"
           "  --input FILE          scripted input, one event a line: TIME EVENT (TIME in ms, or fN)\n"
           "  --adapter vga|ega|mono  the display adapter (default vga)\n"
           "  --no-mouse            no mouse driver\n"
           "  --no-xms              no XMS driver\n"
           "  --xms-kb N            free extended memory in KiB, 0 to 65535 (default 16384)\n"
           "  --heap-kb N           limit the heap to N KiB (default: the host's memory)\n"
           "  --cpu 8086|286|386    the processor class (default 386)\n"
           "  --help                this text\n"
           "  --version             the version\n"
           "Exit codes of the host: 64 a bad command line, 65 waiting for a key with no scripted\n"
           "input left (headless), 74 a recording that cannot be written, 128+N signal N (SIGTERM\n"
           "gives 0 when the show draws into another program's window).\n";
}

pc::MachineConfig MachineConfigFor(const HostOptions& options, std::string programPath)
{
    pc::MachineConfig config;
    config.displayCode = options.displayCode;
    config.mouse = options.mouse;
    config.xms = options.xms;
    config.xmsKb = options.xmsKb;
    if (options.heapKb) config.heapLimitBytes = *options.heapKb * 1024;
    config.cpu = options.cpu;
    config.programPath = std::move(programPath);
    config.retraceAlways = options.headless;  // no monitor: nothing to wait for
    return config;
}

}  // namespace host
