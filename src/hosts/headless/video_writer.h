// The run as a video, written as the frames come (through FFmpeg's libraries): an MP4 of
// H.264 or a WebM of VP9, as the file's name ends (.mp4, .webm), at 30 frames a second on
// the export time line (export_timeline.h), each video frame the shown frame that was on
// display at its moment. The picture is 4:3 with square pixels (hosts/common/picture_geometry.h),
// centred in the video's size with black beside it.
//
// When the speaker sounded during the run, the file gets its sound too (AAC in an MP4,
// Opus in a WebM): the finished picture is copied into the file again with the sound
// beside it, since whether a run beeps is known only at its end.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace host {

inline constexpr int DefaultVideoWidth = 1280;
inline constexpr int DefaultVideoHeight = 960;

class VideoWriter {
public:
    // False in a build without FFmpeg's libraries: Open then always fails.
    static bool BuiltIn();
    // Loads FFmpeg's libraries (av_library.h), which Open does too; false with a one-line
    // error naming the one that is missing.
    static bool Load(std::string& error);

    // Whether path names a kind of video this writer makes; false with a one-line error.
    static bool KnownKind(const std::string& path, std::string& error);
    // Whether width x height is a size the encoders take (even, 64 to 8192 each); false
    // with a one-line error.
    static bool GoodSize(int width, int height, std::string& error);
    // The size WxH of --video-size, which must be a good size; false with a one-line error.
    static bool ParseSize(const std::string& text, int& width, int& height, std::string& error);

    VideoWriter();
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // Starts the file (export_file.h) with its encoder. Returns false with a one-line error
    // naming the file, for instance when this FFmpeg has no encoder for its kind.
    bool Open(const std::string& path, int width, int height, std::string& error);

    // A frame shown at micros on the host's clock: colours are FramePixels colour numbers,
    // argb the colour (0xAARRGGBB) of each. Returns false with a one-line error.
    bool AddFrame(const uint8_t* colours, const std::array<uint32_t, 16>& argb, uint64_t micros, std::string& error);

    // The speaker sounds hz (0: silence) from micros on (the host's clock; never going back).
    void Tone(uint64_t micros, uint32_t hz);

    // Writes the last frame, lasting until endMicros but at least one frame of the show,
    // adds the sound when there was one, and ends the file under its name. Without any
    // frame, nothing is left and Finish returns true. Returns false with a one-line error;
    // nothing is left then either.
    bool Finish(uint64_t endMicros, std::string& error);

    // Stops and leaves nothing behind.
    void Abandon();

    // Frames given so far, and video frames encoded.
    int Frames() const { return frames_; }
    int64_t VideoFrames() const;

private:
    struct Encoder;
    std::unique_ptr<Encoder> encoder_;
    int frames_ = 0;
};

}  // namespace host
