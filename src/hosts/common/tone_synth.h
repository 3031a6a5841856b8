// The PC speaker as samples: a square wave that follows the tone changes the PC makes,
// placed on the host's clock. Samples are rendered behind the clock, so a tone lasts
// exactly as long as it sounded (a 5 ms click is 5 ms of samples); the caller keeps a
// little silence queued ahead of it so that the device never runs dry.
//
// A tone that is changed within SliverMicros of its start never sounds: programming the
// speaker opens its gate before the new divisor is loaded, which would otherwise give a
// sample or two of the old divisor's tone in front of every click.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

class ToneSynth {
public:
    static constexpr uint64_t SliverMicros = 1'000;

    // sampleRate in Hz; amplitude of the square wave, around 0 (silence).
    ToneSynth(int sampleRate, int16_t amplitude);

    int SampleRate() const { return sampleRate_; }

    // The speaker sounds hz (0: silent) from atMicros on. Times must not go back.
    void Change(uint64_t atMicros, uint32_t hz);

    // Appends the samples from the last rendered moment up to SliverMicros before atMicros.
    void Render(uint64_t atMicros, std::vector<int16_t>& out);

    // Something sounds, or a tone is left to render: Render has work to do.
    bool Busy() const { return active_; }
    // A tone sounds now.
    bool Sounding() const { return hz_ != 0; }

private:
    // The sample that plays at atMicros, counted from the start of the current sound.
    uint64_t SampleAt(uint64_t atMicros) const;
    void RenderSamples(uint64_t untilSample, std::vector<int16_t>& out);

    int sampleRate_;
    int16_t amplitude_;
    bool active_ = false;        // between the start of a tone and the end of its last sample
    uint64_t originMicros_ = 0;  // the start of the current sound
    uint64_t toneMicros_ = 0;    // when hz_ began
    uint64_t rendered_ = 0;      // samples rendered since originMicros_
    uint32_t hz_ = 0;
    uint64_t phase_ = 0;            // position in the wave's period, a full period is sampleRate_
    std::vector<int16_t> pending_;  // rendered at a change, handed out by the next Render
};

}  // namespace host
