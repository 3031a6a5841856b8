// The time line of the exported pictures (the GIF and the video): the show's frame of 33 ms
// on the host's clock is one thirtieth of a second in the file, so a show made for 30 frames
// a second plays at its own pace and 30 of its frames last exactly one second. Times are
// counted from the first shown frame.
#pragma once

#include <cstdint>

namespace host {

inline constexpr uint64_t ShowFrameMicros = 33'000;  // one frame of the show, 1/30 s in the file
inline constexpr int ExportFramesPerSecond = 30;

// The hundredths of a second in the file at which a moment micros after the first frame
// falls: 0, 3, 6, 10, 13, 16, 20, ... for frames of 33 ms.
constexpr uint64_t ExportCentis(uint64_t micros) { return micros * 100 / (ShowFrameMicros * ExportFramesPerSecond); }

// The video frames (thirtieths of a second in the file) that start before micros.
constexpr uint64_t ExportSlotsBefore(uint64_t micros) { return (micros + ShowFrameMicros - 1) / ShowFrameMicros; }

// A sample rate's samples that lie before micros in the file.
constexpr uint64_t ExportSamplesBefore(uint64_t micros, uint64_t sampleRate)
{
    return micros * sampleRate / (ShowFrameMicros * ExportFramesPerSecond);
}

}  // namespace host
