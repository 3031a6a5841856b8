// The grey levels that a run wrote into the DAC, read back from the machine's port trace,
// and runs of levels to compare them with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/machine.h"
#include "pc/ports.h"

// The levels written to DAC entry `entry`, in the order of the trace: for each write that
// selects the entry, the red intensity that follows, or -1 when green or blue differ from it
// (a colour that is no grey).
inline std::vector<int> GreyLevels(const std::vector<pc::PortAccess>& trace, uint8_t entry)
{
    std::vector<int> levels;
    for (size_t i = 0; i + 3 < trace.size(); ++i) {
        if (trace[i].port != Port::DacWriteIndex || trace[i].value != entry) continue;
        const uint16_t red = trace[i + 1].value;
        const bool grey = trace[i + 2].value == red && trace[i + 3].value == red;
        levels.push_back(grey ? red : -1);
    }
    return levels;
}

// The levels from `from` to `to`, both included, counting up or down.
inline std::vector<int> LevelRange(int from, int to)
{
    std::vector<int> levels;
    for (int v = from;; v += from <= to ? 1 : -1) {
        levels.push_back(v);
        if (v == to) break;
    }
    return levels;
}
