// The speaker's samples on the system's wave output: mono 16-bit blocks queued from the
// main thread and given back once played.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "hosts/common/window_backend.h"

namespace host {

class WaveOut final : public SoundOutput {
public:
    static constexpr int Rate = 44'100;

    ~WaveOut() override { Close(); }

    // Opens the default device at Rate.
    int Open() override;
    void Close() override;
    size_t Queued() override;
    bool Queue(std::span<const int16_t> samples, std::string& error) override;

private:
    struct Block {
        WAVEHDR header{};
        std::vector<int16_t> samples;
    };
    void Reclaim();

    HWAVEOUT device_ = nullptr;
    std::deque<std::unique_ptr<Block>> blocks_;
};

}  // namespace host
