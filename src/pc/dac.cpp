/*
 * Claims the DAC's three ports and computes the 64 standard colours, leaving the entries from 64
 * up as they were.
 */
#include "pc/dac.h"

#include "pc/io_bus.h"

namespace pc {

Dac::Dac(IoBus& bus)
{
    // This port gets no read handler, only the write that sets the read index.
    bus.Claim<nullptr, &Dac::ReadIndex>(Port::DacReadIndex, *this);
    bus.Claim<&Dac::WriteIndexValue, &Dac::WriteIndex>(Port::DacWriteIndex, *this);
    bus.Claim<&Dac::ReadData, &Dac::WriteData>(Port::DacData, *this);
    LoadStandardPalette();
}

void Dac::LoadStandardPalette()
{
    for (int e = 0; e < 64; ++e) {
        const auto bit = [e](int k) { return (e >> k) & 1; };
        entries_[e] =
            host::Rgb6{static_cast<uint8_t>(42 * bit(2) + 21 * bit(5)), static_cast<uint8_t>(42 * bit(1) + 21 * bit(4)),
                       static_cast<uint8_t>(42 * bit(0) + 21 * bit(3))};
    }
}

}  // namespace pc
