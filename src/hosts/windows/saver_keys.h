// Keys of a Win32 window as BIOS keystrokes. The system reports a key's PC scan code with
// the key (bits 16-23 of the message's lParam); the character comes with WM_CHAR, which the
// message loop's TranslateMessage makes from the key-down. So:
//
// - WM_CHAR gives the keystroke of a key that types: its character (0 past ASCII) and scan
//   code; Enter 13, Esc 27, Backspace 8, Tab 9 come this way too.
// - WM_KEYDOWN gives the keystroke of a key that types nothing (F1-F12, arrows, Home, End,
//   Page Up/Down, Insert, Delete): character 0 and its scan code. WM_SYSKEYDOWN (Alt held,
//   or F10) gives character 0 and the scan code of any key but the modifiers.
// - Shift, Ctrl, Alt and the lock keys alone give nothing, as on a PC.
// - PrintScreen is not a keystroke: the system keeps its key-down for itself, so it is taken
//   from a hot key (WM_HOTKEY), its key-up, or a key-down where one comes, once per press.
#pragma once

#include <cstdint>
#include <optional>

#include "host/input_event.h"

namespace host {

// The PC scan code in a key message's lParam.
constexpr uint8_t ScanCodeOf(uint32_t lParam) { return static_cast<uint8_t>((lParam >> 16) & 0xFF); }

// The keystroke of a WM_KEYDOWN (system false) or WM_SYSKEYDOWN (system true) of the virtual
// key virtualKey, or nothing when the key's character comes by WM_CHAR or the key gives none.
std::optional<InputEvent> KeyDownKeystroke(uint32_t virtualKey, uint32_t lParam, bool system);

// The keystroke of a WM_CHAR of the UTF-16 unit character.
InputEvent CharKeystroke(uint32_t character, uint32_t lParam);

// PrintScreen's press, from whichever of its messages come: true once per press.
class PrintScreenPress {
public:
    // A WM_HOTKEY or a WM_KEYDOWN of PrintScreen.
    bool Down()
    {
        if (down_) return false;
        down_ = true;
        return true;
    }
    // Its WM_KEYUP: the press, unless its key-down was seen.
    bool Up()
    {
        const bool seen = down_;
        down_ = false;
        return !seen;
    }

private:
    bool down_ = false;
};

}  // namespace host
