#include "hosts/common/tone_synth.h"

namespace host {

ToneSynth::ToneSynth(int sampleRate, int16_t amplitude) : sampleRate_(sampleRate), amplitude_(amplitude) {}

uint64_t ToneSynth::SampleAt(uint64_t atMicros) const
{
    if (atMicros <= originMicros_) return 0;
    return (atMicros - originMicros_) * static_cast<uint64_t>(sampleRate_) / 1'000'000;
}

void ToneSynth::RenderSamples(uint64_t untilSample, std::vector<int16_t>& out)
{
    if (untilSample <= rendered_) return;
    const uint64_t count = untilSample - rendered_;
    out.reserve(out.size() + count);
    if (hz_ == 0) {
        out.insert(out.end(), count, int16_t{0});
    } else {
        // The phase advances by hz / sampleRate periods a sample, kept exactly; the wave is
        // high in the first half of each period.
        const uint64_t rate = static_cast<uint64_t>(sampleRate_);
        const uint64_t step = hz_ % rate;
        for (uint64_t i = 0; i < count; ++i) {
            out.push_back(2 * phase_ < rate ? amplitude_ : static_cast<int16_t>(-amplitude_));
            phase_ += step;
            if (phase_ >= rate) phase_ -= rate;
        }
    }
    rendered_ = untilSample;
}

void ToneSynth::Change(uint64_t atMicros, uint32_t hz)
{
    if (hz == hz_) return;
    if (!active_) {
        if (hz == 0) return;
        active_ = true;
        originMicros_ = atMicros;
        toneMicros_ = atMicros;
        rendered_ = 0;
        phase_ = 0;
        hz_ = hz;
        return;
    }
    if (hz_ != 0 && atMicros < toneMicros_ + SliverMicros) {
        // Nothing of the tone is rendered yet (Render stays SliverMicros behind): the new
        // one takes its place from its start.
        hz_ = hz;
        return;
    }
    toneMicros_ = atMicros;
    // The sound so far ends here: render it now, hand it out with the next Render.
    RenderSamples(SampleAt(atMicros), pending_);
    if (hz_ == 0) phase_ = 0;  // every tone starts with its high half
    hz_ = hz;
}

void ToneSynth::Render(uint64_t atMicros, std::vector<int16_t>& out)
{
    if (!pending_.empty()) {
        out.insert(out.end(), pending_.begin(), pending_.end());
        pending_.clear();
    }
    if (!active_) return;
    if (hz_ == 0) {
        active_ = false;  // the last tone ended at the last change: nothing more to render
        return;
    }
    if (atMicros > SliverMicros) RenderSamples(SampleAt(atMicros - SliverMicros), out);
}

}  // namespace host
