// The adapter's registers as the screen's routines write them.
#pragma once

#include <cstdint>

#include "pc/pc.h"

// A graphics controller register, in one word write: the index low, the value high.
inline void SetGc(uint8_t index, uint8_t value) { OutW(Port::GcIndex, static_cast<uint16_t>(value << 8 | index)); }

// The sequencer's Map Mask: the index, then the planes that writes reach.
inline void SetMapMask(uint8_t planes)
{
    OutB(Port::SeqIndex, Seq::MapMask);
    OutB(Port::SeqData, planes);
}
