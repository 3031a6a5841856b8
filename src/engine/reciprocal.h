// Division by a divisor that stays fixed over a whole loop, as a multiplication.
#pragma once

#include <cstdint>

// floor(n / d) for every n of 0..32768 and a 16-bit d >= 2, in 16-bit arithmetic only, so
// that a loop of them vectorizes: with l = ceil(log2 d), the multiplier
// m = ceil(2^(15 + l) / d) fits 16 bits and the quotient is the high word of m * n
// shifted right by l - 1. It is exact because m * d exceeds 2^(15 + l) by less than d,
// at most 2^l: n * m / 2^(15 + l) passes n / d by less than n / 2^15 / d <= 1 / d, never
// reaching the next integer.
class Reciprocal16 {
public:
    explicit Reciprocal16(uint16_t d)
    {
        uint32_t l = 1;
        while ((1u << l) < d) ++l;
        const uint32_t scale = uint32_t{1} << (15 + l);
        multiplier_ = static_cast<uint16_t>((scale + d - 1) / d);
        shift_ = static_cast<uint16_t>(l - 1);
    }

    uint16_t Multiplier() const { return multiplier_; }
    uint16_t Shift() const { return shift_; }  // 0..15

    uint16_t Divide(uint16_t n) const { return static_cast<uint16_t>(HighWord(n, multiplier_) >> shift_); }

    // The high word of a 16-bit product, which a vector unit computes in 16-bit lanes.
    static uint16_t HighWord(uint16_t n, uint16_t multiplier)
    {
        return static_cast<uint16_t>((uint32_t{multiplier} * n) >> 16);
    }

private:
    uint16_t multiplier_ = 0;
    uint16_t shift_ = 0;
};
