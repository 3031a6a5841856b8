// The exports of a headless run: the GIF and the video, fed with every shown frame and
// every tone, with a progress line on standard error when it is a terminal.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/frame.h"
#include "hosts/headless/export_progress.h"
#include "hosts/headless/gif_writer.h"
#include "hosts/headless/video_writer.h"

namespace host {

struct ExportConfig {
    std::string gifFile;    // empty: no GIF
    std::string videoFile;  // empty: no video
    int videoWidth = DefaultVideoWidth;
    int videoHeight = DefaultVideoHeight;
    std::optional<uint32_t> framesAsked;  // how many frames the run is to show, when known

    bool Any() const { return !gifFile.empty() || !videoFile.empty(); }
};

class FrameExports {
public:
    // Opens what config asks for; progress goes to writeStderr when standard error is a
    // terminal. Returns false with a one-line error, leaving nothing behind.
    bool Open(const ExportConfig& config, std::function<void(const std::string&)> writeStderr, std::string& error);
    bool Active() const { return active_; }

    // The picture on display from micros on (the host's clock), framesShown the run's shown
    // frames so far. False with a one-line error: every export is abandoned then.
    bool AddFrame(const Frame& shown, uint64_t micros, int framesShown, std::string& error);
    void Tone(uint64_t micros, uint32_t hz);

    // Ends every file at micros. False with a one-line error (the files of the others are
    // complete, the failed one is gone). A run that showed no frame leaves no file and
    // says so in `note`.
    bool Finish(uint64_t micros, std::string& error, std::string& note);
    void Abandon();
    // Ends the progress line, so that a message can follow on a line of its own.
    void EndProgress();

private:
    bool active_ = false;
    bool gif_ = false;
    bool video_ = false;
    std::string gifFile_;
    std::string videoFile_;
    GifWriter gifWriter_;
    VideoWriter videoWriter_;
    std::optional<ExportProgress> progress_;
    std::vector<uint8_t> colours_ = std::vector<uint8_t>(FramePixels);
    int frames_ = 0;  // pictures given
};

}  // namespace host
