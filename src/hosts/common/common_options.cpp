/*
 * Parses command options through a constant table that pairs each name with whether it takes a
 * value and with a handler that stores the result in a CommonOptions. A handler returns false when
 * its parser rejects the value, passing on the parser's error text. Handlers keep no state of
 * their own, so a repeated option simply overwrites the earlier setting. MachineConfigFor then
 * turns the collected machine options into the configuration of the PC.
 */
#include "hosts/common/common_options.h"

#include <utility>

#include "hosts/common/option_values.h"

namespace host {

namespace {

// The largest signed 32-bit value, so a frame count also fits an int.
constexpr uint32_t MaxFrames = 0x7FFFFFFF;
constexpr uint32_t MaxXmsKb = 0xFFFF;               // what the driver's 16-bit free-memory answer holds
constexpr uint32_t MaxHeapKb = 0xFFFFFFFFu / 1024;  // the limit in bytes fits 32 bits

using O = CommonOptions;
using V = std::string_view;
using E = std::string;

// The handler for switches without a value: member and value are template arguments, so each
// instance has the same signature as the parsing handlers. It cannot fail.
template <bool MachineOptions::*member, bool value>
bool Set(V, V, O& o, E&)
{
    o.machine.*member = value;
    return true;
}

constexpr CommonOption Options[] = {
    {"frames", true,
     [](V name, V value, O& o, E& error) {
         // Parsed into a local first, so that a rejected value leaves o.frames as it was.
         uint32_t frames = 0;
         if (!ParseWholeNumber(name, value, 1, MaxFrames, frames, error)) return false;
         o.frames = frames;
         return true;
     }},
    {"time", true,
     [](V name, V value, O& o, E& error) {
         uint32_t centis = 0;
         if (!ParseTimeOfDay(name, value, centis, error)) return false;
         o.startCentis = centis;
         return true;
     }},
    {"adapter", true,
     [](V name, V value, O& o, E& error) {
         int code = 0;
         if (!ParseChoice(name, value, {{"vga", 0x08}, {"ega", 0x04}, {"mono", 0x07}}, "vga, ega or mono", code, error))
             return false;
         o.machine.displayCode = static_cast<uint8_t>(code);
         return true;
     }},
    {"no-mouse", false, Set<&MachineOptions::mouse, false>},
    {"no-xms", false, Set<&MachineOptions::xms, false>},
    {"xms-kb", true,
     [](V name, V value, O& o, E& error) {
         return ParseWholeNumber(name, value, 0, MaxXmsKb, o.machine.xmsKb, error);
     }},
    {"heap-kb", true,
     [](V name, V value, O& o, E& error) {
         uint32_t kb = 0;
         if (!ParseWholeNumber(name, value, 0, MaxHeapKb, kb, error)) return false;
         o.machine.heapKb = kb;
         return true;
     }},
    {"cpu", true,
     [](V name, V value, O& o, E& error) {
         int cpu = 0;
         if (!ParseChoice(name, value,
                          {{"8086", static_cast<int>(pc::CpuClass::I8086)},
                           {"286", static_cast<int>(pc::CpuClass::I80286)},
                           {"386", static_cast<int>(pc::CpuClass::I80386)}},
                          "8086, 286 or 386", cpu, error))
             return false;
         o.machine.cpu = static_cast<pc::CpuClass>(cpu);
         return true;
     }},
};

}  // namespace

std::span<const CommonOption> CommonOptionTable() { return Options; }

// Exact, case-sensitive match on the bare name, without leading dashes; nullptr when unknown. The
// pointer stays valid, as the table is static.
const CommonOption* FindCommonOption(std::string_view name)
{
    for (const CommonOption& option : Options)
        if (name == option.name) return &option;
    return nullptr;
}

pc::MachineConfig MachineConfigFor(const MachineOptions& options, std::string programPath, bool retraceAlways)
{
    pc::MachineConfig config;
    config.displayCode = options.displayCode;
    config.mouse = options.mouse;
    config.xms = options.xms;
    config.xmsKb = options.xmsKb;
    // Without the option the config keeps its own default; an explicit 0 does set a limit of 0.
    // The largest value, 4194303 KB, gives 4294966272 bytes, so the product does not wrap.
    if (options.heapKb) config.heapLimitBytes = *options.heapKb * 1024;
    config.cpu = options.cpu;
    config.programPath = std::move(programPath);
    config.retraceAlways = retraceAlways;
    return config;
}

}  // namespace host
