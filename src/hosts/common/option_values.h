// The values that options take, as every host's command line or URL writes them: whole
// numbers, the time of day, one of a few words, a name. A parser that fails says so in one
// line that begins with the option's name as its host shows it ("--frames", "frames").
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace host {

// text in single quotes, as the messages show what they were given.
std::string Quoted(std::string_view text);

// A decimal number of digits only (no sign, no space), within [low, high].
bool ParseUnsigned(std::string_view text, uint32_t low, uint32_t high, uint32_t& value);

// As ParseUnsigned; else false with "NAME: expected a whole number from LOW to HIGH, got 'TEXT'".
bool ParseWholeNumber(std::string_view name, std::string_view text, uint32_t low, uint32_t high, uint32_t& value,
                      std::string& error);

// HH:MM:SS.CC from 00:00:00.00 to 23:59:59.99, two digits each, as hundredths of a second
// since midnight; else false with "NAME: expected HH:MM:SS.CC from ..., got 'TEXT'".
bool ParseTimeOfDay(std::string_view name, std::string_view text, uint32_t& centis, std::string& error);

// One of the words of choices, spelled exactly, as what it means; else false with
// "NAME: expected EXPECTED, got 'TEXT'", where expected lists the words for a reader.
bool ParseChoice(std::string_view name, std::string_view text,
                 std::initializer_list<std::pair<std::string_view, int>> choices, const char* expected, int& chosen,
                 std::string& error);

// Any text but the empty one, kept as given; else false with "NAME: the WHAT is empty"
// (what: "name" for a file's, "value" for one that its user judges).
bool ParseNonEmpty(std::string_view name, std::string_view text, const char* what, std::string& to, std::string& error);

}  // namespace host
