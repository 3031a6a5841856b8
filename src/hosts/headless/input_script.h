// Scripted input for the headless host: one event a line.
//
//   # a comment: '#' at the start of a word begins one, up to the end of the line
//   600 key n          600 ms after the program started: the key 'n'
//   f25 printscreen    once 25 frames have been shown
//   700 mouse-move -3 4
//   800 mouse-down 1   (1 left, 2 right, 3 middle)
//   900 mouse-up 1
//   f40 snapshot       with --record: write the picture on display
//
// A key is a printable character as typed (n, N, 7, ?, ...) or one of Enter, Esc,
// Backspace, Tab, Space, F1-F12, Up, Down, Left, Right (names in any case). The word
// after `key` is always the key, so `key #` is the '#' key. Times are milliseconds on the
// host's clock, virtual or real. Events come in file order, each once its own time has
// come and the one before it has come.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/input_event.h"
#include "hosts/common/key_names.h"

namespace host {

struct ScriptEvent {
    enum class Basis : uint8_t {
        Millis,  // `at` milliseconds after start
        Frames,  // once `at` frames have been shown
    };
    Basis basis = Basis::Millis;
    uint64_t at = 0;
    InputEvent event;
    int line = 0;  // in the script file, from 1
};

// Parses one line (without its line end). Returns false with `error` set when the line is
// malformed; otherwise true, with `hasEvent` false for a blank or comment line.
bool ParseScriptLine(std::string_view line, ScriptEvent& event, bool& hasEvent, std::string& error);

// Parses a whole script; an error reads "NAME:LINE: what is wrong".
bool ParseInputScript(std::string_view text, const std::string& name, std::vector<ScriptEvent>& events,
                      std::string& error);

// Reads and parses the script file at path; errors name the file.
bool ReadInputScript(const std::string& path, std::vector<ScriptEvent>& events, std::string& error);

}  // namespace host
