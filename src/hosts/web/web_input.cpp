/*
 * Turns the page's key and mouse events into the PC's input events. For a key, the place on the
 * keyboard is looked up for the scan code and the typed text gives the character, with Alt and
 * Ctrl applied last. Buttons are renumbered, and motion goes through the pointer filter on a clock
 * counted from the host's start. Take records the last pointer position and Tick offers it to the
 * filter, so that a pointer at rest gets a baseline too.
 */
#include "hosts/web/web_input.h"

#include <array>
#include <string_view>

#include "hosts/common/key_names.h"

namespace web {

namespace {

using host::InputEvent;

// Places named after the character or key that the input scripts name there.
struct Place {
    std::string_view code;
    std::string_view name;
};
// Two places may share a name: IntlBackslash gets the scan code of Backslash, and NumpadEnter that
// of Enter.
constexpr std::array<Place, 22> NamedPlaces{{
    {"Minus", "-"},           {"Equal", "="},          {"BracketLeft", "["},
    {"BracketRight", "]"},    {"Semicolon", ";"},      {"Quote", "'"},
    {"Backquote", "`"},       {"Backslash", "\\"},     {"Comma", ","},
    {"Period", "."},          {"Slash", "/"},          {"Space", "Space"},
    {"Escape", "Esc"},        {"Enter", "Enter"},      {"Backspace", "Backspace"},
    {"Tab", "Tab"},           {"ArrowUp", "Up"},       {"ArrowDown", "Down"},
    {"ArrowLeft", "Left"},    {"ArrowRight", "Right"}, {"IntlBackslash", "\\"},
    {"NumpadEnter", "Enter"},
}};

// Places the scripts do not name: the keypad and the editing block.
struct ScanPlace {
    std::string_view code;
    uint8_t scan;
};
// Numpad7 and Home share 0x47; only a typed '7' tells them apart.
constexpr std::array<ScanPlace, 21> ScanPlaces{{
    {"Numpad7", 0x47}, {"Numpad8", 0x48}, {"Numpad9", 0x49},       {"NumpadSubtract", 0x4A}, {"Numpad4", 0x4B},
    {"Numpad5", 0x4C}, {"Numpad6", 0x4D}, {"NumpadAdd", 0x4E},     {"Numpad1", 0x4F},        {"Numpad2", 0x50},
    {"Numpad3", 0x51}, {"Numpad0", 0x52}, {"NumpadDecimal", 0x53}, {"NumpadMultiply", 0x37}, {"NumpadDivide", 0x35},
    {"Home", 0x47},    {"End", 0x4F},     {"PageUp", 0x49},        {"PageDown", 0x51},       {"Insert", 0x52},
    {"Delete", 0x53},
}};

// An unknown name gives 0, which KeyEvent takes as no scan code.
uint8_t ScanOf(std::string_view name)
{
    const std::optional<host::KeyCodes> codes = host::KeyByName(name);
    return codes ? codes->scan : 0;
}

// The PC scan code of a key's place, 0 for a place the BIOS does not report.
uint8_t PlaceScan(std::string_view code)
{
    // The length is tested first, so the indexes stay in range. "KeyN" is looked up as "n".
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
        const char letter = static_cast<char>(code[3] - 'A' + 'a');
        return ScanOf(std::string_view(&letter, 1));
    }
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return ScanOf(code.substr(5));
    // Only the first digit is checked, so F13 gets this far too and is left to the name lookup.
    if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F' && code[1] >= '1' && code[1] <= '9') return ScanOf(code);
    for (const Place& place : NamedPlaces) {
        if (code == place.code) return ScanOf(place.name);
    }
    for (const ScanPlace& place : ScanPlaces) {
        if (code == place.code) return place.scan;
    }
    return 0;
}

// The character a key types, or 0 for a key without one (or with one beyond ASCII).
uint8_t TypedCharacter(const PageEvent& event)
{
    const std::string_view key = event.key;
    // A character beyond ASCII takes two or more bytes in UTF-8, so it fails the length test just
    // as a name like "ArrowUp" does.
    if (key.size() == 1 && key[0] >= 0x20 && key[0] <= 0x7E) return static_cast<uint8_t>(key[0]);
    if (key == "Enter") return 0x0D;
    if (key == "Escape") return 0x1B;
    if (key == "Backspace") return 0x08;
    if (key == "Tab") return event.shift ? 0x00 : 0x09;
    return 0x00;
}

}  // namespace

std::optional<InputEvent> KeyEvent(const PageEvent& event)
{
    InputEvent out;
    // Tested before any lookup, so F2 gives no keystroke whatever modifiers are down.
    if (event.key == "F2" || event.key == "PrintScreen" || event.code == "PrintScreen") {
        out.kind = InputEvent::Kind::PrintScreen;
        return out;
    }
    uint8_t ascii = TypedCharacter(event);
    uint8_t scan = PlaceScan(event.code);
    // A place the page does not name (another layout's key): the US key of its character.
    if (scan == 0 && ascii != 0) scan = ScanOf(std::string_view(reinterpret_cast<const char*>(&ascii), 1));
    // Shift, Ctrl, Alt and the lock keys end here: their names are no typed character and their
    // places are in neither table.
    if (scan == 0 && ascii == 0) return std::nullopt;
    const bool letter = (ascii >= 'a' && ascii <= 'z') || (ascii >= 'A' && ascii <= 'Z');
    // This has to follow the lookup by character above: Alt with 'q' from an unnamed place first
    // gets scan 0x10 and only then loses its character. Alt wins when Ctrl is down too.
    if (event.alt) {
        ascii = 0x00;
    } else if (event.ctrl && ascii >= 0x20) {
        // The low five bits of a letter are its number in the alphabet in either case: 'a' (61h)
        // and 'A' (41h) both give 01h. Enter, Esc, Backspace and Tab lie below 20h and keep their
        // codes.
        ascii = letter ? static_cast<uint8_t>(ascii & 0x1F) : 0x00;
    }
    out.kind = InputEvent::Kind::Key;
    out.ascii = ascii;
    out.scan = scan;
    return out;
}

std::optional<InputEvent> PageInput::Take(const PageEvent& event)
{
    InputEvent out;
    switch (event.kind) {
    case PageEvent::Kind::Key: return KeyEvent(event);
    case PageEvent::Kind::MouseDown:
    case PageEvent::Kind::MouseUp: {
        static constexpr std::array<uint8_t, 3> Buttons = {1, 3, 2};  // left, middle, right
        // The range is tested before the value is used as an index; further buttons, and -1, give
        // no event.
        if (event.button < 0 || event.button >= static_cast<int>(Buttons.size())) return std::nullopt;
        out.kind = event.kind == PageEvent::Kind::MouseDown ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp;
        out.button = Buttons[event.button];
        return out;
    }
    case PageEvent::Kind::MouseMove: {
        // Recorded before the filter can refuse the motion, so Tick knows where the pointer rests
        // even if it only moved while settling.
        pointerKnown_ = true;
        pointerX_ = event.x;
        pointerY_ = event.y;
        int dx = 0;
        int dy = 0;
        if (!pointer_.Moved(Since(event.atMicros), event.x, event.y, dx, dy)) return std::nullopt;
        out.kind = InputEvent::Kind::MouseMove;
        out.dx = dx;
        out.dy = dy;
        return out;
    }
    // The last position is kept, so Tick can offer it again after the new settling.
    case PageEvent::Kind::Settle: pointer_.Restart(Since(event.atMicros)); return std::nullopt;
    }
    return std::nullopt;
}

void PageInput::Tick(uint64_t nowMicros)
{
    // Before the first motion the stored position is only the initial (0, 0), which would be a
    // false baseline.
    if (pointerKnown_) pointer_.TakeBaselineIfDue(Since(nowMicros), pointerX_, pointerY_);
}

}  // namespace web
