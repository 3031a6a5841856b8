/*
 * Fits the picture into the output and redraws it through the scaler; a new layout raises a flag
 * that makes the next draw scale every row, and later draws touch only what changed.
 */
#include "hosts/common/software_picture.h"

namespace host {

void SoftwarePicture::Layout(int outputWidth, int outputHeight)
{
    if (LaidOutFor(outputWidth, outputHeight)) return;
    laidOut_ = true;
    outputWidth_ = outputWidth;
    outputHeight_ = outputHeight;
    picture_ = FitPicture(outputWidth, outputHeight);
    scaler_.Resize(picture_.width, picture_.height);
    whole_ = true;
}

PictureRect SoftwarePicture::Draw(const IndexedFrame& frame, const FrameChanges& changes, uint32_t* pixels, int pitch)
{
    if (whole_ || picture_.Empty()) return DrawWhole(frame, pixels, pitch);
    return scaler_.ScaleChanges(frame, changes, pixels, pitch);
}

PictureRect SoftwarePicture::DrawWhole(const IndexedFrame& frame, uint32_t* pixels, int pitch)
{
    // Cleared even when the picture is empty, before the early return.
    whole_ = false;
    if (picture_.Empty()) return {};
    scaler_.Scale(frame, 0, picture_.height - 1, pixels, pitch);
    return PictureRect{0, 0, picture_.width, picture_.height};
}

}  // namespace host
