// The speaker's samples on SDL's audio device: mono 16-bit, queued from the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "hosts/common/window_backend.h"

namespace host {

class SdlSound final : public SoundOutput {
public:
    ~SdlSound() override { Close(); }

    // Opens the default device.
    int Open() override;
    void Close() override;
    size_t Queued() override;
    bool Queue(std::span<const int16_t> samples, std::string& error) override;

private:
    uint32_t device_ = 0;  // SDL_AudioDeviceID, 0: closed
};

}  // namespace host
