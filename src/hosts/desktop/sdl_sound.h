// The speaker's samples on SDL's audio device: mono 16-bit, queued from the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace host {

class SdlSound {
public:
    ~SdlSound() { Close(); }

    // Opens the default device: its sample rate, or 0 when none opens (no error: the show
    // runs silently).
    int Open();
    void Close();
    bool IsOpen() const { return device_ != 0; }
    size_t Queued() const;
    // Returns false with a one-line error.
    bool Queue(std::span<const int16_t> samples, std::string& error);

private:
    uint32_t device_ = 0;  // SDL_AudioDeviceID, 0: closed
};

}  // namespace host
