// The keys as scripts and pages name them, and the BIOS codes that a US keyboard gives
// for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace host {

// The BIOS character and scan code of a key name as the script writes it (US layout),
// or nothing for an unknown name.
struct KeyCodes {
    uint8_t ascii;
    uint8_t scan;
    bool operator==(const KeyCodes&) const = default;
};
std::optional<KeyCodes> KeyByName(std::string_view name);

}  // namespace host
