/*
 * Turns script text into a list of timed input events, or into one error message for the first
 * thing that is wrong. ReadInputScript loads the file into memory and hands it to
 * ParseInputScript, which cuts it into lines and gives each to ParseScriptLine. There a line is
 * split into words: the first sets the time, the second picks the event, and the rest are its
 * arguments. No state is kept between calls; results go out through the reference parameters, and
 * a false return means the error text is set.
 */
#include "hosts/headless/input_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "hosts/common/option_values.h"

namespace host {

namespace {

// The largest time a script may give: far beyond any run, and safe to turn into
// microseconds.
constexpr uint64_t MaxMillis = 1'000'000'000'000ull;

// Carriage return counts as a space, so a line ending in CR LF parses like one ending in LF alone.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The words of a line. A word that starts with '#' begins a comment, except the word
// right after `key`, which is the key itself.
std::vector<std::string_view> Words(std::string_view line)
{
    // The views point into the caller's line, so they are valid only while that text is.
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i])) ++i;
        if (i == line.size()) break;
        size_t end = i;
        while (end < line.size() && !IsSpace(line[end])) ++end;
        const std::string_view word = line.substr(i, end - i);
        // Two words already taken, the second being `key`, make this the third word. In `600 key #
        // #x` the first '#' is kept as the key and `#x` begins a comment.
        const bool keyArgument = words.size() == 2 && words[1] == "key";
        if (word[0] == '#' && !keyArgument) break;
        words.push_back(word);
        i = end;
    }
    return words;
}

// The whole text must be a number that fits T: `12x` stops before its end and fails, and 40000
// fails for an int16_t. The range of T is thus the range check for callers such as mouse-move.
template <typename T>
bool ParseNumber(std::string_view text, T& value)
{
    if (text.empty()) return false;
    if (text[0] == '+') return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// `f25` gives Frames and 25, `600` gives Millis and 600. The word must not be empty, which holds
// for those from Words. The basis is set even when the number then fails.
bool ParseTime(std::string_view word, ScriptEvent& event)
{
    event.basis = ScriptEvent::Basis::Millis;
    if (word[0] == 'f' || word[0] == 'F') {
        event.basis = ScriptEvent::Basis::Frames;
        word.remove_prefix(1);
    }
    if (word.empty() || word[0] == '-') return false;
    uint64_t value = 0;
    // The limit holds for frame counts too. At the limit, milliseconds times 1000 are 10^15, which
    // fits in 64 bits.
    if (!ParseNumber(word, value) || value > MaxMillis) return false;
    event.at = value;
    return true;
}

// Parsed as an int and checked before narrowing, so 257 is refused instead of becoming button 1.
bool ParseButton(std::string_view word, uint8_t& button)
{
    int value = 0;
    if (!ParseNumber(word, value) || value < 1 || value > 3) return false;
    button = static_cast<uint8_t>(value);
    return true;
}

}  // namespace

bool ParseScriptLine(std::string_view line, ScriptEvent& event, bool& hasEvent, std::string& error)
{
    hasEvent = false;
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) return true;

    // Clears whatever a reused event held from an earlier line.
    event = ScriptEvent{};
    if (!ParseTime(words[0], event)) {
        error = "expected a time in milliseconds or fN (a frame count), got " + Quoted(words[0]);
        return false;
    }
    if (words.size() < 2) {
        error = "missing the event after the time";
        return false;
    }
    using Kind = InputEvent::Kind;
    const std::string_view name = words[1];
    // How many words the event takes after its name; the check for surplus words below relies on
    // it.
    size_t arguments = 0;
    if (name == "key") {
        arguments = 1;
        if (words.size() < 3) {
            error = "key: missing the key";
            return false;
        }
        const std::optional<KeyCodes> codes = KeyByName(words[2]);
        if (!codes) {
            error = "key: unknown key " + Quoted(words[2]);
            return false;
        }
        event.event.kind = Kind::Key;
        event.event.ascii = codes->ascii;
        event.event.scan = codes->scan;
    } else if (name == "printscreen") {
        event.event.kind = Kind::PrintScreen;
    } else if (name == "snapshot") {
        event.event.kind = Kind::Snapshot;
    } else if (name == "mouse-move") {
        arguments = 2;
        int16_t dx = 0;
        int16_t dy = 0;
        // The count is tested first, so that words[2] and words[3] exist when they are read.
        if (words.size() < 4 || !ParseNumber(words[2], dx) || !ParseNumber(words[3], dy)) {
            error = "mouse-move: expected DX DY, whole numbers from -32768 to 32767";
            return false;
        }
        event.event.kind = Kind::MouseMove;
        event.event.dx = dx;
        event.event.dy = dy;
    } else if (name == "mouse-down" || name == "mouse-up") {
        arguments = 1;
        if (words.size() < 3 || !ParseButton(words[2], event.event.button)) {
            error = std::string(name) + ": expected a button: 1 (left), 2 (right) or 3 (middle)";
            return false;
        }
        event.event.kind = name == "mouse-down" ? Kind::MouseDown : Kind::MouseUp;
    } else {
        error = "unknown event " + Quoted(name) + " (key, printscreen, mouse-move, mouse-down, mouse-up or snapshot)";
        return false;
    }
    // `600 key n x` has 4 words where 3 are allowed, so words[3], `x`, is named. A trailing
    // comment never gets here, since Words drops it.
    if (words.size() > 2 + arguments) {
        error = "unexpected " + Quoted(words[2 + arguments]) + " after the " + std::string(name) + " event";
        return false;
    }
    hasEvent = true;
    return true;
}

bool ParseInputScript(std::string_view text, const std::string& name, std::vector<ScriptEvent>& events,
                      std::string& error)
{
    // After a failure the list holds the events of the lines before the bad one.
    events.clear();
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        ++lineNumber;
        // Steps over the line end. A last line without one puts start past the size, which ends
        // the loop too.
        start = end + 1;
        if (line.find('\0') != std::string_view::npos) {
            error = name + ":" + std::to_string(lineNumber) + ": not a text line (it holds a zero byte)";
            return false;
        }
        ScriptEvent event;
        bool hasEvent = false;
        std::string what;
        if (!ParseScriptLine(line, event, hasEvent, what)) {
            error = name + ":" + std::to_string(lineNumber) + ": " + what;
            return false;
        }
        // Blank and comment lines were already counted, so line numbers match the file.
        if (!hasEvent) continue;
        event.line = lineNumber;
        events.push_back(event);
    }
    return true;
}

bool ReadInputScript(const std::string& path, std::vector<ScriptEvent>& events, std::string& error)
{
    const auto failed = [&](const char* what) {
        error = "cannot read the input script " + path + ": " + what;
        return false;
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failed(std::strerror(errno));
    struct stat st {};
    // Asks the open descriptor, not the path, so the file checked is the one read. A directory can
    // be opened read-only and is turned away here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return failed("not a regular file");
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            // A signal came before any data was read; the read is simply tried again.
            if (errno == EINTR) continue;
            // Saved first, because close may change errno.
            const int readError = errno;
            ::close(fd);
            return failed(std::strerror(readError));
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return ParseInputScript(text, path, events, error);
}

}  // namespace host
