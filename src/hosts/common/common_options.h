// The options that every host takes, whoever writes them (the command lines of tesserium and
// tesserium.scr, the page's URL): the time of day at start, the frames of a run of a set
// length, and the machine. They configure the emulated PC and the host, never the show (its
// settings come only from its INI file).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pc/machine_config.h"
#include "tesserium/version.h"

namespace host {

// Exit code of a bad command line.
inline constexpr int UsageExit = 64;

// What --version prints.
inline const std::string VersionText = std::string("tesserium ") + tesserium::Version;

// The emulated PC that the options ask for.
struct MachineOptions {
    uint8_t displayCode = 0x08;  // adapter: 08h vga, 04h ega, 07h mono
    bool mouse = true;
    bool xms = true;
    uint32_t xmsKb = 16 * 1024;
    std::optional<uint32_t> heapKb;
    pc::CpuClass cpu = pc::CpuClass::I80386;
};

// The machine that the options describe. programPath and the clock are the caller's:
// retraceAlways for a host without a monitor to wait for.
pc::MachineConfig MachineConfigFor(const MachineOptions& options, std::string programPath, bool retraceAlways);

struct CommonOptions {
    std::optional<uint32_t> startCentis;  // time: the time of day at start; none: the host's
    std::optional<uint32_t> frames;       // frames: a space key once this many frames were shown
    MachineOptions machine;
};

// One common option: its name (without the dashes that a command line writes before it),
// whether it takes a value, and what it does with the value ("" for a flag). apply gets
// the option's name as its host shows it, for the one-line error it gives when the value
// is malformed.
struct CommonOption {
    const char* name;
    bool takesValue;
    bool (*apply)(std::string_view shownName, std::string_view value, CommonOptions& options, std::string& error);
};

// Every common option: frames, time, adapter, no-mouse, no-xms, xms-kb, heap-kb, cpu.
std::span<const CommonOption> CommonOptionTable();

// The common option called name, or nullptr.
const CommonOption* FindCommonOption(std::string_view name);

}  // namespace host
