// Input from the user, as a host delivers it to the PC.
#pragma once

#include <cstdint>

namespace host {

struct InputEvent {
    enum class Kind : uint8_t {
        Key,          // a keystroke for the BIOS buffer: ascii (0 for extended keys) and scan
        PrintScreen,  // the PrintScreen key: raises interrupt 05h, never the keyboard buffer
        MouseMove,    // relative motion dx, dy in screen pixels
        MouseDown,    // button 1 left, 2 right, 3 middle
        MouseUp,
        Snapshot,  // write the picture on display now (recording hosts)
    };
    Kind kind = Kind::Key;
    uint8_t ascii = 0;
    uint8_t scan = 0;
    uint8_t button = 0;
    int32_t dx = 0;
    int32_t dy = 0;
};

// A keystroke: the BIOS character code (0 for an extended key) and scan code.
constexpr InputEvent KeyEvent(uint8_t ascii, uint8_t scan)
{
    InputEvent event;
    event.kind = InputEvent::Kind::Key;
    event.ascii = ascii;
    event.scan = scan;
    return event;
}

// An event without data: PrintScreen or Snapshot.
constexpr InputEvent SignalEvent(InputEvent::Kind kind)
{
    InputEvent event;
    event.kind = kind;
    return event;
}

}  // namespace host
