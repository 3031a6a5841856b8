/*
 * Looks up a key name by its length. A single character keeps its case and gets its scan code from
 * its place in a row of keys; a longer name is matched against a table in either case. Neither
 * path falls through to the other, and a name not found gives nothing.
 */
#include "hosts/common/key_names.h"

#include <array>

namespace host {

namespace {

// Scan codes of the printable characters of the US layout: each row of keys, unshifted
// and shifted, in key order from its first scan code.
struct KeyRow {
    uint8_t firstScan;
    std::string_view plain;
    std::string_view shifted;
};
constexpr std::array<KeyRow, 4> Rows{{
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2C, "zxcvbnm,./", "ZXCVBNM<>?"},
}};
// This key lies outside the runs above: the third row ends at 0x29 and the fourth starts at 0x2C.
constexpr uint8_t BackslashScan = 0x2B;

struct NamedKey {
    std::string_view name;
    KeyCodes codes;
};
// The size must match the number of entries: a spare one would have an empty name and answer an
// empty query with codes 0 and 0.
constexpr std::array<NamedKey, 21> NamedKeys{{
    {"Enter", {0x0D, 0x1C}}, {"Esc", {0x1B, 0x01}}, {"Backspace", {0x08, 0x0E}}, {"Tab", {0x09, 0x0F}},
    {"Space", {0x20, 0x39}}, {"F1", {0x00, 0x3B}},  {"F2", {0x00, 0x3C}},        {"F3", {0x00, 0x3D}},
    {"F4", {0x00, 0x3E}},    {"F5", {0x00, 0x3F}},  {"F6", {0x00, 0x40}},        {"F7", {0x00, 0x41}},
    {"F8", {0x00, 0x42}},    {"F9", {0x00, 0x43}},  {"F10", {0x00, 0x44}},       {"F11", {0x00, 0x85}},
    {"F12", {0x00, 0x86}},   {"Up", {0x00, 0x48}},  {"Down", {0x00, 0x50}},      {"Left", {0x00, 0x4B}},
    {"Right", {0x00, 0x4D}},
}};

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

std::optional<KeyCodes> KeyByName(std::string_view name)
{
    if (name.size() == 1) {
        const char c = name[0];
        for (const KeyRow& row : Rows) {
            for (const std::string_view keys : {row.plain, row.shifted}) {
                // Both strings share key positions: 'y' and 'Y' are at 5, so both give 0x10 + 5 =
                // 0x15, with different characters.
                const size_t at = keys.find(c);
                if (at != std::string_view::npos)
                    return KeyCodes{static_cast<uint8_t>(c), static_cast<uint8_t>(row.firstScan + at)};
            }
        }
        if (c == '\\' || c == '|') return KeyCodes{static_cast<uint8_t>(c), BackslashScan};
        return std::nullopt;
    }
    for (const NamedKey& key : NamedKeys) {
        if (EqualIgnoringCase(name, key.name)) return key.codes;
    }
    return std::nullopt;
}

}  // namespace host
