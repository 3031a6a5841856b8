// The command line of the tesserium executable: the mode it runs in, with that mode's
// configuration, and the common options (--time, --frames and the machine's) that every
// mode takes. Every other option belongs to the modes it configures, and given in another
// mode it is refused. The options configure the emulated PC and the host, never the show
// (its settings come only from its INI file).
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "hosts/common/common_options.h"

namespace app {

// The desktop: full screen, or a resizable window (--window, or --geometry alone).
struct DesktopRun {
    bool window = false;
    int windowWidth = 0;  // --geometry; 0x0: the largest 4:3 that fits the display
    int windowHeight = 0;
};

// Drawing into another program's X window, as the screen saver daemon's hack: --root,
// --window-id, or XSCREENSAVER_WINDOW set without another way to show.
struct HackRun {
    unsigned long window = 0;  // 0: the root window
};

// The setup dialog at once, in a window (--setup).
struct SetupRun {
    int windowWidth = 0;  // --geometry; 0x0: as the desktop's window
    int windowHeight = 0;
};

// No window and no sound (--headless).
struct HeadlessRun {
    bool realtime = false;        // --realtime: the real clock instead of the virtual one
    std::string recordDirectory;  // --record; empty: no recording
    std::string inputFile;        // --input; empty: no scripted input
    std::string gifFile;          // --gif; empty: no GIF of the run
    std::string videoFile;        // --video; empty: no video of the run
    std::string videoSize;        // --video-size, WxH as given (with videoFile only); empty: the default
};

struct HelpAsked {};     // -h, --help: the usage, nothing else
struct VersionAsked {};  // -V, --version: the version, nothing else

struct CommandLine {
    std::variant<DesktopRun, HackRun, SetupRun, HeadlessRun, HelpAsked, VersionAsked> mode;
    host::CommonOptions common;
};

// Parses the arguments after the program name (with getopt_long_only, which keeps its
// place in globals: one parse at a time); xscreensaverWindow is the value of
// XSCREENSAVER_WINDOW, nullptr when unset. Options take their value as the next argument
// or after '=' (--frames 10, --frames=10); a later option overrides an earlier one. Every
// option may also be spelled with one dash, as X screen savers spell theirs (-root,
// -window-id ID), but only whole; -h and -V are --help and --version, which no mode's
// refusals stand in the way of.
//
// The ways to show (--window, --headless, --root, --window-id, --setup) exclude each
// other; without one, --geometry asks for a window, else XSCREENSAVER_WINDOW for the
// hack, else the desktop runs full screen. Returns false with a one-line error (without
// the program name) for an unknown option, a missing or malformed value, an argument that
// is not an option, two ways to show ("--window and --headless exclude each other"), an
// option outside its modes ("--record needs --headless", "--geometry needs --window or
// --setup"; --video-size needs --video, and outside it says what --video needs), or an
// XSCREENSAVER_WINDOW that the hack would draw into and that is not a window id.
bool ParseCommandLine(const std::vector<std::string>& args, const char* xscreensaverWindow, CommandLine& line,
                      std::string& error);

}  // namespace app
