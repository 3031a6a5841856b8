// A long export's progress: one line on standard error, rewritten in place (frames done,
// frames asked for, time taken), only when standard error is a terminal, at most ten
// times a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace host {

class ExportProgress {
public:
    using Clock = std::chrono::steady_clock;

    // write receives the text for standard error; shown: whether anything is written.
    ExportProgress(bool shown, std::optional<uint32_t> framesAsked, std::function<void(const std::string&)> write);

    // frames shown so far, at the real moment now.
    void Update(int frames, Clock::time_point now = Clock::now());
    // The last state, and the end of the line.
    void Finish(Clock::time_point now = Clock::now());

    // The line's text for frames done after `seconds` (no carriage return).
    static std::string Line(int frames, std::optional<uint32_t> framesAsked, double seconds);

private:
    void Show(Clock::time_point now);

    bool shown_;
    std::optional<uint32_t> framesAsked_;
    std::function<void(const std::string&)> write_;
    Clock::time_point start_;
    Clock::time_point lastShown_;
    bool everShown_ = false;
    int frames_ = 0;
};

}  // namespace host
