// Key presses of the window system as BIOS keystrokes: a character code and the PC scan
// code of the key. Printable characters come as typed (the layout, Shift, Caps Lock and
// Num Lock applied by the window system's text); Enter 13, Esc 27, Backspace 8, Tab 9;
// keys without a character give 0 with their scan code (F1-F12, arrows, Home, Delete,
// Alt with a key, Shift-Tab). Shift, Ctrl, Alt and the lock keys alone give nothing, as on
// a PC. PrintScreen is not a keystroke: it raises interrupt 05h.
//
// A key that types a character is held until the text that the window system sends right
// after it; the text gives the character, the key its scan code. Without text (none came
// in the same batch of events) the key's own character is used.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "host/input_event.h"

namespace host {

// The PC scan code of an SDL scancode (the key's place on a US keyboard), 0 for a key
// the BIOS does not report.
uint8_t PcScanCode(int sdlScancode);

class KeyTranslator {
public:
    // A key went down or repeats: SDL scancode, SDL keycode, SDL_Keymod bits.
    void KeyDown(int scancode, int32_t keycode, uint16_t modifiers, std::deque<InputEvent>& out);
    // UTF-8 text that the window system typed.
    void Text(const char* utf8, std::deque<InputEvent>& out);
    // The end of a batch of events: a key still waiting for its text gives its own character.
    void Flush(std::deque<InputEvent>& out);

private:
    struct Held {
        uint8_t ascii;  // the key's own character, used when no text comes
        uint8_t scan;
        bool takesText;  // the text's character replaces ascii; otherwise the text is dropped
    };
    void Emit(const Held& held, std::deque<InputEvent>& out);
    std::optional<Held> held_;
};

}  // namespace host
