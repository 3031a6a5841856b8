/*
 * Plays mono 16-bit samples through SDL's audio queue. device_ carries the state: while it is 0,
 * Queue drops its samples and reports success, so a machine without sound is no error.
 */
#include "hosts/desktop/sdl_sound.h"

#include <SDL.h>

#include "hosts/desktop/session_setup.h"

namespace host {

namespace {

constexpr int Rate = 48'000;

}  // namespace

int SdlSound::Open()
{
    if (device_ != 0) return 0;
    session::QuietSoundLibrary();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioSpec want{};
    want.freq = Rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    SDL_AudioSpec have{};
    // Only the frequency may differ from want; SDL converts the rest. Samples must therefore be
    // made at the returned rate.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    // SDL opens devices paused.
    SDL_PauseAudioDevice(device_, 0);
    return have.freq;
}

void SdlSound::Close()
{
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL counts bytes: 1024 queued bytes are 512 samples.
size_t SdlSound::Queued() { return device_ == 0 ? 0 : SDL_GetQueuedAudioSize(device_) / sizeof(int16_t); }

bool SdlSound::Queue(std::span<const int16_t> samples, std::string& error)
{
    if (device_ == 0 || samples.empty()) return true;
    if (SDL_QueueAudio(device_, samples.data(), static_cast<uint32_t>(samples.size_bytes())) == 0) return true;
    error = std::string("cannot queue sound: ") + SDL_GetError();
    return false;
}

}  // namespace host
