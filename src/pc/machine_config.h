// What the host options make of the emulated PC.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pc {

enum class CpuClass : uint8_t { I8086, I80286, I80386 };

struct MachineConfig {
    uint8_t displayCode = 0x08;  // 08h colour VGA, 04h EGA, 07h monochrome VGA
    bool mouse = true;
    bool xms = true;
    uint32_t xmsKb = 16 * 1024;              // free extended memory
    std::optional<uint32_t> heapLimitBytes;  // none: the host's memory
    CpuClass cpu = CpuClass::I80386;
    std::string programPath;     // the program's own full path
    bool retraceAlways = false;  // no monitor (headless): Input Status 1 always reports a retrace
};

}  // namespace pc
