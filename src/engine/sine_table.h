// The sine table of the rotation: sin(d degrees) in signed Q15 for d = 0..449, so that
// entry d + 90 is the cosine of d for every angle 0..359.
#pragma once

#include <array>
#include <cstdint>

namespace sine_table_detail {

// sin(degrees) by its Taylor series on 0..90 degrees, exact to well within the distance
// of any entry's scaled value from the next integer.
constexpr double SinDegrees(int degrees)
{
    const double x = degrees * 3.14159265358979323846 / 180.0;
    double term = x;
    double sum = x;
    for (int k = 1; k < 16; ++k) {
        term *= -x * x / ((2.0 * k) * (2.0 * k + 1.0));
        sum += term;
    }
    return sum;
}

constexpr std::array<int16_t, 450> Make()
{
    std::array<int16_t, 450> table{};
    for (int d = 0; d < 180; ++d) {
        const int folded = d <= 90 ? d : 180 - d;
        // Truncation toward zero; every value is non-negative here.
        table[d] = static_cast<int16_t>(static_cast<int32_t>(32768.0 * SinDegrees(folded)));
    }
    // The exact values: 32768 does not fit, and the two halves are fixed as 16383 at 30
    // and 16384 at 150 (a floating-point evaluation lands just below 16384 on both).
    table[30] = 16383;
    table[90] = 32767;
    table[150] = 16384;
    for (int d = 0; d < 180; ++d) table[180 + d] = static_cast<int16_t>(-table[d]);
    for (int d = 0; d < 90; ++d) table[360 + d] = table[d];
    return table;
}

}  // namespace sine_table_detail

// Entry d: trunc(32768 * sin(d degrees)) for d = 0..179, with entry 30 = 16383,
// entry 90 = 32767 and entry 150 = 16384; entry 180 + d = -(entry d); entry 360 + d =
// entry d for d = 0..89.
inline constexpr std::array<int16_t, 450> SineTable = sine_table_detail::Make();
