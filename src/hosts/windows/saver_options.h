// The command line of a Windows screen saver, as the system's screen-saver settings give it:
//
//   /s           the show, full screen on every monitor
//   /p HWND      the show drawn into a child of the window HWND (the settings page's preview
//                monitor), also written /p:HWND
//   /c, /c:HWND  the setup dialog in a window, owned by the window HWND when one is named;
//                no argument at all means /c
//
// An option may begin with '-' instead of '/', in either case. After it, for reproducible
// runs, --time HH:MM:SS.CC (the time of day at start) and --frames N (a space key once N
// frames have been shown), as the other hosts take them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

enum class SaverMode : uint8_t { Show, Preview, Setup };

struct SaverOptions {
    SaverMode mode = SaverMode::Setup;
    uintptr_t window = 0;  // Preview: the parent; Setup: the owner (0: none)
    std::optional<uint32_t> startCentis;
    std::optional<uint32_t> frames;
};

// Parses the arguments after the program name. Returns false with a one-line error for an
// unknown option, a missing or malformed window handle, or a bad --time or --frames.
bool ParseSaverOptions(const std::vector<std::string>& args, SaverOptions& options, std::string& error);

}  // namespace host
