// The program's one pseudo-random generator: PCG32 (the 32-bit-output XSH-RR variant) with
// increment 109, seeded from the time of day. Every number the show draws comes from it,
// so a run with the same start time, library, settings and input repeats frame for frame.
#pragma once

#include <cstdint>

// The generator's 64-bit state.
inline uint64_t RandomState = 0;

// The state back to its value at load (0, not yet seeded).
void ResetRandomState();

// The next 32-bit output; advances the state once.
uint32_t RandomNext32();

// Seeds with s: state 0, one step, s added, one step.
void SeedRandom(uint64_t seed);

// Seeds with the DOS time of day (INT 21h AH=2Ch) in hundredths of a second since
// midnight.
void SeedRandomFromClock();

// A uniform integer in 0..n - 1, as (next32 * n) >> 32; 0 when n is 0. One step.
uint16_t Random(uint16_t n);

// A uniform real in [0, 1): next32 / 2^32. One step.
double Random();
