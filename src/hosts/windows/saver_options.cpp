/*
 * Reads a screen saver's command line in two steps. The first argument may be a one-letter option
 * that picks the mode and perhaps a window handle; the arguments after it go through a loop that
 * takes --time and --frames and leaves their values to the common options' parsers. With no
 * arguments the defaults of SaverOptions stand, which is the setup dialog.
 */
#include "hosts/windows/saver_options.h"

#include <cctype>
#include <charconv>

#include "hosts/common/common_options.h"

namespace host {

namespace {

// A window handle as the settings write it: a decimal number (a hexadecimal one with 0x).
bool ParseWindow(const std::string& text, uintptr_t& window)
{
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* first = text.data() + (hex ? 2 : 0);
    const char* last = text.data() + text.size();
    // Empty text stops here, before its first character would be read.
    if (first == last || !std::isxdigit(static_cast<unsigned char>(*first))) return false;
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value, hex ? 16 : 10);
    // The whole text has to be the number: "12ab" stops at 'a' and is refused, as is a value too
    // large for 64 bits. Zero is refused because a window of 0 means that none was given.
    if (ec != std::errc() || end != last || value == 0) return false;
    window = static_cast<uintptr_t>(value);
    return true;
}

}  // namespace

bool ParseSaverOptions(const std::vector<std::string>& args, SaverOptions& options, std::string& error)
{
    options = SaverOptions{};
    size_t next = 0;
    // A second '-' marks a long option, so "--time" as the first argument skips this block and is
    // read by the loop below, with the mode left at Setup.
    if (!args.empty() && args[0].size() >= 2 && (args[0][0] == '/' || args[0][0] == '-') && args[0][1] != '-') {
        const std::string& option = args[0];
        const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(option[1])));
        std::string value;
        bool hasValue = false;
        if (option.size() > 2) {
            // Only ':' may follow the letter, and /s takes no value. "/p:" passes with an empty
            // value, which ParseWindow then refuses.
            if (option[2] != ':' || letter == 's') {
                error = "unknown option '" + option + "'";
                return false;
            }
            value = option.substr(3);
            hasValue = true;
        }
        next = 1;
        switch (letter) {
        case 's': options.mode = SaverMode::Show; break;
        case 'p':
            options.mode = SaverMode::Preview;
            // For "/p 1234" the handle is the next argument; next becomes 2 so that the loop below
            // does not read it again.
            if (!hasValue && args.size() > 1) {
                value = args[1];
                hasValue = true;
                next = 2;
            }
            if (!hasValue || !ParseWindow(value, options.window)) {
                error = option + ": expected the preview's window handle" + (hasValue ? ", got '" + value + "'" : "");
                return false;
            }
            break;
        case 'c':
            options.mode = SaverMode::Setup;
            // The owner is optional, and only the ':' form names it: in "/c 1234" the number is
            // left to the loop, which refuses it.
            if (hasValue && !ParseWindow(value, options.window)) {
                error = "/c: expected the owner's window handle, got '" + value + "'";
                return false;
            }
            break;
        default: error = "unknown option '" + option + "'"; return false;
        }
    }
    // What follows: only the options of a reproducible run, taken as the other hosts take them.
    CommonOptions parsed;
    for (size_t i = next; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        if (name != "--time" && name != "--frames") {
            error = "unknown option '" + arg + "'";
            return false;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // Takes the following argument as the value and steps over it.
            value = args[++i];
        } else {
            error = name + " needs a value";
            return false;
        }
        // The lookup wants the name without its dashes, while apply gets it as typed. Both names
        // let through above must stay in the common option table, because the lookup's result is
        // used directly.
        if (!FindCommonOption(name.substr(2))->apply(name, value, parsed, error)) return false;
    }
    options.startCentis = parsed.startCentis;
    options.frames = parsed.frames;
    return true;
}

}  // namespace host
