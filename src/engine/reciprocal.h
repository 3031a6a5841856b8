// Division by a divisor that stays fixed over a whole loop, as a multiplication.
#pragma once

#include <cstdint>

// floor(n / d) for every 16-bit n and a 16-bit d >= 2, in 16-bit arithmetic only, so that
// a loop of them vectorizes: with l = ceil(log2 d) and the 16-bit multiplier
// m = floor(2^16 * (2^l - d) / d) + 1, t = (m * n) >> 16 and the quotient is
// (t + ((n - t) >> 1)) >> (l - 1).
class Reciprocal16 {
public:
    explicit Reciprocal16(uint16_t d)
    {
        uint32_t l = 1;
        while ((1u << l) < d) ++l;
        multiplier_ = static_cast<uint16_t>((uint32_t{1} << 16) * ((1u << l) - d) / d + 1);
        shift_ = static_cast<uint16_t>(l - 1);
    }

    uint16_t Divide(uint16_t n) const
    {
        // Every intermediate fits 16 bits (t <= n), which keeps a vectorized loop in
        // 16-bit lanes.
        const auto t = static_cast<uint16_t>((uint32_t{multiplier_} * n) >> 16);
        const auto half = static_cast<uint16_t>(static_cast<uint16_t>(n - t) >> 1);
        const auto sum = static_cast<uint16_t>(t + half);
        return static_cast<uint16_t>(sum >> shift_);
    }

private:
    uint16_t multiplier_ = 0;
    uint16_t shift_ = 0;
};
