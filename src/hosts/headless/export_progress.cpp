/*
 * Counts frames on each Update but rewrites the terminal line only when enough time has passed
 * since the last Show; Finish skips that limit, so the line ends on the latest count.
 */
#include "hosts/headless/export_progress.h"

#include <cstdio>

namespace host {

namespace {

constexpr auto ShowEvery = std::chrono::milliseconds(100);

}  // namespace

ExportProgress::ExportProgress(bool shown, std::optional<uint32_t> framesAsked,
                               std::function<void(const std::string&)> write)
    : shown_(shown), framesAsked_(framesAsked), write_(std::move(write)), start_(Clock::now())
{}

std::string ExportProgress::Line(int frames, std::optional<uint32_t> framesAsked, double seconds)
{
    char text[96];
    if (framesAsked) {
        std::snprintf(text, sizeof text, "tesserium: frame %d of %u, %.1f s", frames, *framesAsked, seconds);
    } else {
        std::snprintf(text, sizeof text, "tesserium: frame %d, %.1f s", frames, seconds);
    }
    return text;
}

void ExportProgress::Show(Clock::time_point now)
{
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // Back to the line's start, the line, and the rest of the old line erased.
    write_("\r" + Line(frames_, framesAsked_, seconds) + "\033[K");
    lastShown_ = now;
    everShown_ = true;
}

void ExportProgress::Update(int frames, Clock::time_point now)
{
    frames_ = frames;
    // The first call is shown at once, as lastShown_ holds no real moment until then; after a line
    // at 0 ms, calls up to 99 ms are only counted.
    if (!shown_ || (everShown_ && now - lastShown_ < ShowEvery)) return;
    Show(now);
}

void ExportProgress::Finish(Clock::time_point now)
{
    if (!shown_) return;
    Show(now);
    write_("\n");
    // Makes later calls of Update and Finish write nothing.
    shown_ = false;
}

}  // namespace host
