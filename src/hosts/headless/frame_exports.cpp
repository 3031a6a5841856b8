/*
 * Passes each shown picture and its palette to the GIF and video writers that are open. While
 * frames are being added, a failure in one abandons both; at the end each is finished on its own,
 * so one file can be kept when the other fails. The flags gif_ and video_ gate the calls, and
 * active_ makes AddFrame and Finish do nothing when there is no export.
 */
#include "hosts/headless/frame_exports.h"

#include <unistd.h>

namespace host {

bool FrameExports::Open(const ExportConfig& config, std::function<void(const std::string&)> writeStderr,
                        std::string& error)
{
    Abandon();
    if (!config.gifFile.empty()) {
        if (!gifWriter_.Open(config.gifFile, error)) return false;
        gif_ = true;
        gifFile_ = config.gifFile;
    }
    if (!config.videoFile.empty()) {
        if (!videoWriter_.Open(config.videoFile, config.videoWidth, config.videoHeight, error)) {
            // The GIF may already be open here, so its unfinished file has to go too.
            Abandon();
            return false;
        }
        video_ = true;
        videoFile_ = config.videoFile;
    }
    active_ = gif_ || video_;
    frames_ = 0;
    progress_.emplace(active_ && ::isatty(STDERR_FILENO) == 1, config.framesAsked, std::move(writeStderr));
    return true;
}

bool FrameExports::AddFrame(const Frame& shown, uint64_t micros, int framesShown, std::string& error)
{
    if (!active_) return true;
    shown.ColourNumbers(std::span<uint8_t, FramePixels>(colours_.data(), FramePixels));
    const std::array<uint32_t, 16> argb = shown.ArgbPalette();
    // If the GIF fails, the video is not tried, so error keeps the first cause.
    if ((gif_ && !gifWriter_.AddFrame(colours_.data(), argb, micros, error)) ||
        (video_ && !videoWriter_.AddFrame(colours_.data(), argb, micros, error))) {
        Abandon();
        return false;
    }
    ++frames_;
    progress_->Update(framesShown);
    return true;
}

void FrameExports::Tone(uint64_t micros, uint32_t hz)
{
    if (video_) videoWriter_.Tone(micros, hz);
}

bool FrameExports::Finish(uint64_t micros, std::string& error, std::string& note)
{
    if (!active_) return true;
    EndProgress();
    bool ok = true;
    if (frames_ == 0) {
        note = "no frame was shown, so nothing was written to";
        if (gif_) note += " " + gifFile_;
        if (video_) note += std::string(gif_ ? " and" : "") + " " + videoFile_;
    }
    if (gif_ && !gifWriter_.Finish(micros, error)) ok = false;
    // Kept apart, so that a video failure does not overwrite the GIF's error.
    std::string videoError;
    if (video_ && !videoWriter_.Finish(micros, videoError)) {
        if (ok) error = videoError;
        ok = false;
    }
    active_ = gif_ = video_ = false;
    return ok;
}

void FrameExports::Abandon()
{
    gifWriter_.Abandon();
    videoWriter_.Abandon();
    EndProgress();
    active_ = gif_ = video_ = false;
}

void FrameExports::EndProgress()
{
    if (progress_) progress_->Finish();
}

}  // namespace host
