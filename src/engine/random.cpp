/*
 * Steps a 64-bit linear congruential state held in RandomState and permutes the old state into a
 * 32-bit output; seeding and both Random overloads go through that step.
 */
#include "engine/random.h"

#include "pc/pc.h"

namespace {

constexpr uint64_t Multiplier = 6364136223846793005u;
constexpr uint64_t Increment = 109;

}  // namespace

void ResetRandomState() { RandomState = 0; }

uint32_t RandomNext32()
{
    const uint64_t old = RandomState;
    RandomState = old * Multiplier + Increment;
    const auto shifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
    const auto rotation = static_cast<uint32_t>(old >> 59);
    // The mask matters when rotation is 0: a 32-bit shift by 32 - 0 would be undefined, but & 31
    // makes it 0 and shifted passes through unchanged.
    return (shifted >> rotation) | (shifted << ((32 - rotation) & 31));
}

void SeedRandom(uint64_t seed)
{
    RandomState = 0;
    RandomNext32();
    RandomState += seed;
    RandomNext32();
}

void SeedRandomFromClock()
{
    Registers r{};
    r.ax = 0x2C00;
    Interrupt(0x21, r);
    const uint32_t seconds = (r.ch() * 60u + r.cl()) * 60u + r.dh();
    SeedRandom(seconds * 100u + r.dl());
}

uint16_t Random(uint16_t n) { return static_cast<uint16_t>((static_cast<uint64_t>(RandomNext32()) * n) >> 32); }

double Random() { return RandomNext32() / 4294967296.0; }
