// The run as an animated GIF, written as the frames come (through giflib): 640x480, each
// picture row repeating the page row under its centre (hosts/common/picture_geometry.h), so that the colours stay
// the 16 of the page. The first frame's palette is the file's own; a frame whose palette
// differs carries its own. Each frame's delay comes from the host's clock on the export
// time line (export_timeline.h); each frame after the first holds only the rectangle that
// changed, with the pixels in it that did not change left transparent. The GIF loops.
//
// Only the frame waiting for its delay and the picture the file shows so far are kept.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace host {

inline constexpr int GifWidth = 640;
inline constexpr int GifHeight = 480;

class GifWriter {
public:
    // False in a build without giflib: Open then always fails.
    static bool BuiltIn();

    GifWriter();
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // Starts the file (export_file.h). Returns false with a one-line error naming it.
    bool Open(const std::string& path, std::string& error);

    // A frame shown at micros on the host's clock: colours are FramePixels colour numbers,
    // argb the colour (0xAARRGGBB) of each. Returns false with a one-line error.
    bool AddFrame(const uint8_t* colours, const std::array<uint32_t, 16>& argb, uint64_t micros, std::string& error);

    // Writes the last frame, lasting until endMicros but at least one frame of the show,
    // and ends the file under its name. Without any frame, nothing is left and Finish
    // returns true. Returns false with a one-line error; nothing is left then either.
    bool Finish(uint64_t endMicros, std::string& error);

    // Stops and leaves nothing behind.
    void Abandon();

    // Frames given so far.
    int Frames() const { return frames_; }

private:
    struct Encoder;
    std::unique_ptr<Encoder> encoder_;
    int frames_ = 0;
};

}  // namespace host
