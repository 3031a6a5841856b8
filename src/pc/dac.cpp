#include "pc/dac.h"

namespace pc {

void Dac::LoadStandardPalette()
{
    for (int e = 0; e < 64; ++e) {
        const auto bit = [e](int k) { return (e >> k) & 1; };
        entries_[e] = host::Rgb6{static_cast<uint8_t>(42 * bit(2) + 21 * bit(5)),
                                 static_cast<uint8_t>(42 * bit(1) + 21 * bit(4)),
                                 static_cast<uint8_t>(42 * bit(0) + 21 * bit(3))};
    }
}

}  // namespace pc
