#include "hosts/common/tone_synth.h"

#include <gtest/gtest.h>

#include <vector>

namespace host {
namespace {

constexpr int16_t A = 1000;

// The lengths of the runs of equal samples.
std::vector<int> Runs(const std::vector<int16_t>& samples)
{
    std::vector<int> runs;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (i == 0 || samples[i] != samples[i - 1]) {
            runs.push_back(1);
        } else {
            ++runs.back();
        }
    }
    return runs;
}

TEST(ToneSynth, AFiveMillisecondClickIsFivePeriodsOf1000Hz)
{
    ToneSynth synth(48000, A);
    std::vector<int16_t> out;
    synth.Render(1'000'000, out);
    EXPECT_TRUE(out.empty());  // silence renders nothing
    synth.Change(1'000'000, 1000);
    EXPECT_TRUE(synth.Busy());
    synth.Render(1'002'000, out);
    synth.Change(1'005'000, 0);
    synth.Render(1'020'000, out);
    ASSERT_EQ(out.size(), 240u);  // 5 ms at 48 kHz
    EXPECT_EQ(Runs(out), std::vector<int>(10, 24));
    EXPECT_EQ(out.front(), A);
    EXPECT_EQ(out.back(), -A);
    EXPECT_FALSE(synth.Busy());
    synth.Render(1'030'000, out);
    EXPECT_EQ(out.size(), 240u);
}

TEST(ToneSynth, RenderingInPiecesGivesTheSameWave)
{
    ToneSynth whole(44100, A);
    ToneSynth pieces(44100, A);
    std::vector<int16_t> once;
    std::vector<int16_t> split;
    for (ToneSynth* synth : {&whole, &pieces}) synth->Change(0, 440);
    for (uint64_t t = 0; t <= 100'000; t += 1'337) pieces.Render(t, split);
    pieces.Render(100'000, split);
    whole.Render(100'000, once);
    EXPECT_EQ(once, split);
}

TEST(ToneSynth, RetuningKeepsThePhaseAndAToneAfterSilenceStartsHigh)
{
    ToneSynth synth(48000, A);
    std::vector<int16_t> out;
    synth.Change(0, 1000);
    synth.Change(1'500, 2000);  // half-way through a period
    synth.Change(3'000, 0);
    synth.Change(4'000, 1000);  // after 1 ms of silence
    synth.Change(5'000, 0);
    synth.Render(10'000, out);
    ASSERT_EQ(out.size(), 240u);
    // 1000 Hz: 24 high, 24 low, 24 high; 2000 Hz goes on from the low half: 12 each; then
    // 48 samples of silence; then 1000 Hz from its high half.
    EXPECT_EQ(Runs(out), (std::vector<int>{24, 24, 24, 12, 12, 12, 12, 12, 12, 48, 24, 24}));
    EXPECT_EQ(out[0], A);
    EXPECT_EQ(out[72], -A);
    EXPECT_EQ(out[144], 0);
    EXPECT_EQ(out[192], A);
}

// Programming the speaker opens its gate before the divisor is loaded: the old divisor's
// tone for a few microseconds must not put a longer half-period in front of the click.
TEST(ToneSynth, ASliverOfTheOldDivisorNeverSounds)
{
    ToneSynth synth(48000, A);
    std::vector<int16_t> out;
    synth.Change(1'000'000, 18);
    synth.Change(1'000'030, 1000);
    synth.Render(1'002'000, out);
    synth.Change(1'005'000, 0);  // 5 ms after the gate opened
    synth.Render(1'020'000, out);
    EXPECT_EQ(Runs(out), std::vector<int>(10, 24));
    // A tone cut within the sliver after silence leaves nothing at all.
    ToneSynth quiet(48000, A);
    quiet.Change(0, 440);
    quiet.Change(ToneSynth::SliverMicros - 1, 0);
    quiet.Render(10'000, out = {});
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(quiet.Busy());
}

}  // namespace
}  // namespace host
