/*
 * Turns the text of option values into numbers, times, words and names, and words the error when
 * that fails. ParseWholeNumber adds a message to ParseUnsigned, while the time parser checks its
 * fixed layout first and then reads each field with TwoDigits. The public parsers write their
 * result only on success, so a refused value leaves the caller's earlier one in place.
 */
#include "hosts/common/option_values.h"

#include <charconv>

namespace host {

namespace {

// Exactly two digits at text[at], at most `highest`.
bool TwoDigits(std::string_view text, size_t at, uint32_t highest, uint32_t& value)
{
    // The caller must have made sure that text reaches at + 1; nothing here checks the length.
    const char a = text[at];
    const char b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return false;
    value = static_cast<uint32_t>((a - '0') * 10 + (b - '0'));
    // "75" with a highest of 59 is stored and still refused, so value counts only when this
    // returns true.
    return value <= highest;
}

}  // namespace

std::string Quoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    quoted += text;
    quoted += '\'';
    return quoted;
}

bool ParseUnsigned(std::string_view text, uint32_t low, uint32_t high, uint32_t& value)
{
    // The empty test comes first because text[0] needs a character to read.
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    uint64_t parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // from_chars stops quietly at the first character that is no digit: "3x" parses as 3 with end
    // at the 'x', so only the comparison with the text's end refuses it. A number too big for 64
    // bits is reported in ec.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    if (parsed < low || parsed > high) return false;
    value = static_cast<uint32_t>(parsed);
    return true;
}

bool ParseWholeNumber(std::string_view name, std::string_view text, uint32_t low, uint32_t high, uint32_t& value,
                      std::string& error)
{
    if (ParseUnsigned(text, low, high, value)) return true;
    error = std::string(name) + ": expected a whole number from " + std::to_string(low) + " to " +
            std::to_string(high) + ", got " + Quoted(text);
    return false;
}

bool ParseTimeOfDay(std::string_view name, std::string_view text, uint32_t& centis, std::string& error)
{
    uint32_t hours = 0, minutes = 0, seconds = 0, hundredths = 0;
    // The length test must stay first, since it makes the fixed positions after it valid. With 11
    // characters the last field starts at 9 and ends at 10.
    if (text.size() == 11 && text[2] == ':' && text[5] == ':' && text[8] == '.' && TwoDigits(text, 0, 23, hours) &&
        TwoDigits(text, 3, 59, minutes) && TwoDigits(text, 6, 59, seconds) && TwoDigits(text, 9, 99, hundredths)) {
        // 12:34:56.78 gives 754 minutes, 45296 seconds and so 4529678 hundredths.
        centis = ((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths;
        return true;
    }
    error = std::string(name) + ": expected HH:MM:SS.CC from 00:00:00.00 to 23:59:59.99, got " + Quoted(text);
    return false;
}

bool ParseChoice(std::string_view name, std::string_view text,
                 std::initializer_list<std::pair<std::string_view, int>> choices, const char* expected, int& chosen,
                 std::string& error)
{
    // The first equal spelling wins, and the comparison is exact, including case.
    for (const auto& [spelled, meaning] : choices) {
        if (text != spelled) continue;
        chosen = meaning;
        return true;
    }
    // The list of words shown comes from expected, not from choices, so a caller that adds a
    // choice has to extend both.
    error = std::string(name) + ": expected " + expected + ", got " + Quoted(text);
    return false;
}

bool ParseNonEmpty(std::string_view name, std::string_view text, const char* what, std::string& to, std::string& error)
{
    if (text.empty()) {
        error = std::string(name) + ": the " + what + " is empty";
        return false;
    }
    to = std::string(text);
    return true;
}

}  // namespace host
