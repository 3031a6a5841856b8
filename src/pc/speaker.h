// The speaker: port 61h's gate bits and the timer's channel 2. The tone sounds while
// both gate bits are set, at 1193182 / channel 2's divisor Hz.
#pragma once

#include <cstdint>

#include "host/host.h"

namespace pc {

class IoBus;
class Pit;

class Speaker {
public:
    // Claims 61h and follows channel 2's divisor; tells the host each change of tone.
    Speaker(IoBus& bus, Pit& pit, host::Host& host);

    // Port 61h: bit 0 gates channel 2, bit 1 passes its output to the speaker.
    void WriteGate(uint8_t value);
    uint8_t GateValue() const { return gate_; }
    // The tone sounding now, 0 for silence.
    uint32_t ToneHz() const { return toneHz_; }

private:
    void UpdateTone();

    const Pit& pit_;
    host::Host& host_;
    uint8_t gate_ = 0;
    uint32_t toneHz_ = 0;
};

}  // namespace pc
