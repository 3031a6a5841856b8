// The host options: the command line of the tesserium executable. They configure the
// emulated PC and the host, never the show (its settings come only from its INI file).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pc/machine_config.h"
#include "tesserium/version.h"

namespace host {

// Exit code of a bad command line.
inline constexpr int UsageExit = 64;

// What --version prints.
inline const std::string VersionText = std::string("tesserium ") + tesserium::Version;

struct HostOptions {
    bool window = false;
    bool geometry = false;  // --geometry was given
    int windowWidth = 0;    // 0x0: the largest 4:3 that fits the display
    int windowHeight = 0;
    bool headless = false;
    bool realtime = false;
    std::optional<uint32_t> frames;       // a space key once this many frames were shown
    std::string recordDirectory;          // empty: no recording
    std::optional<uint32_t> startCentis;  // time of day at start; none: the host's
    std::string inputFile;                // empty: no scripted input
    std::string gifFile;                  // empty: no GIF of the run
    std::string videoFile;                // empty: no video of the run
    std::string videoSize;                // WxH as given; empty: the default
    uint8_t displayCode = 0x08;
    bool mouse = true;
    bool xms = true;
    uint32_t xmsKb = 16 * 1024;
    std::optional<uint32_t> heapKb;
    pc::CpuClass cpu = pc::CpuClass::I80386;
    bool root = false;                      // draw into the daemon's window or the root window
    std::optional<unsigned long> windowId;  // draw into this X window
    bool setup = false;                     // the setup dialog at once, in a window
    bool help = false;
    bool version = false;
};

// The X window that the show draws into, when it draws into another program's window: the
// one named by -window-id; with --root, the daemon's (xscreensaverWindow, the value of
// XSCREENSAVER_WINDOW, or nullptr when unset) or else the root window (0); without any of
// the window options, the daemon's when set. Returns false with a one-line error when
// XSCREENSAVER_WINDOW is set to something that is not a window id.
bool ForeignWindowFor(const HostOptions& options, const char* xscreensaverWindow, std::optional<unsigned long>& window,
                      std::string& error);

// Parses the arguments after the program name (with getopt_long_only, which keeps its
// place in globals: one parse at a time). Options take their value as the next argument
// or after '=' (--frames 10, --frames=10); a later option overrides an earlier one. Every
// option may also be spelled with one dash, as X screen savers spell theirs (-root,
// -window-id ID), but only whole; -h and -V are --help and --version. --geometry without
// another way to show implies --window. Returns false with a one-line error (without the
// program name) for an unknown option, a missing or malformed value, an argument that is
// not an option, or options that exclude each other.
bool ParseHostOptions(const std::vector<std::string>& args, HostOptions& options, std::string& error);

// The usage text, several lines, each ending in '\n'.
std::string UsageText();

// What follows the one line of a bad command line's message.
inline const std::string UsageHint = "Try 'tesserium --help'.\n";

// The machine that the options describe. programPath and the clock are the caller's:
// retraceAlways is set for the headless host, which has no monitor to wait for.
pc::MachineConfig MachineConfigFor(const HostOptions& options, std::string programPath);

}  // namespace host
