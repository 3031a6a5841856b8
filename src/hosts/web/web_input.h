// Input as the page reports it (DOM keyboard and mouse events), turned into the events
// that the PC takes, as the desktop host turns its window system's input:
// - A key's scan code comes from its place on the keyboard (KeyboardEvent.code, named
//   after the US layout), its character from what it types (KeyboardEvent.key): Enter 13,
//   Esc 27, Backspace 8, Tab 9 (Shift-Tab 0); keys without a character give 0 with their
//   scan code, as do Alt with a key and Ctrl with a non-letter; Ctrl with a letter gives
//   01h-1Ah. Shift, Ctrl, Alt and the lock keys alone give nothing, as on a PC.
// - PrintScreen raises interrupt 05h; so does F2, since browsers rarely hand PrintScreen
//   to a page (F2 is then no keystroke).
// - Mouse buttons at once; motion through the desktop's pointer filter: none while the
//   pointer settles after the start or after the page gains focus or changes size, and
//   then only a move of more than a few pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/input_event.h"
#include "hosts/common/pointer_filter.h"

namespace web {

struct PageEvent {
    enum class Kind : uint8_t {
        Key,        // a key went down (or repeats)
        MouseDown,  // a button
        MouseUp,
        MouseMove,  // the pointer is at (x, y)
        Settle,     // the page gained focus or changed size: the pointer settles again
    };
    Kind kind = Kind::Key;
    std::string key;   // KeyboardEvent.key: "a", "A", "Enter", "ArrowUp", "F2", ...
    std::string code;  // KeyboardEvent.code: "KeyA", "Digit7", "Numpad7", ...
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    int button = 0;  // MouseEvent.button: 0 left, 1 middle, 2 right
    int x = 0;       // the pointer's position in CSS pixels
    int y = 0;
    uint64_t atMicros = 0;  // when it happened, on the page's clock
};

class PageInput {
public:
    // startMicros: the page's clock when the host started; the pointer settles from then.
    explicit PageInput(uint64_t startMicros) : startMicros_(startMicros) {}

    // The PC's event for a page event, or nothing for one that means nothing to a PC.
    std::optional<host::InputEvent> Take(const PageEvent& event);

    // The page's clock is at nowMicros: once the pointer has settled, where it last was
    // becomes the place it has to move away from, even if it has not moved since.
    void Tick(uint64_t nowMicros);

private:
    uint64_t Since(uint64_t atMicros) const { return atMicros > startMicros_ ? atMicros - startMicros_ : 0; }

    uint64_t startMicros_;
    host::PointerFilter pointer_;
    bool pointerKnown_ = false;  // a motion event has told where the pointer is
    int pointerX_ = 0;
    int pointerY_ = 0;
};

// The keystroke or PrintScreen for a key event (kind Key), or nothing.
std::optional<host::InputEvent> KeyEvent(const PageEvent& event);

}  // namespace web
