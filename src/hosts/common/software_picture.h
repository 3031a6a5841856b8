// The picture drawn in software into the pixels of an output (a window's surface, an image
// in shared memory, a bitmap, a video frame): laid out at the output's size as
// picture_geometry.h places it, drawn whole after a new layout or once the output has lost
// its contents, and otherwise only where the page changed.
#pragma once

#include <array>
#include <cstdint>

#include "hosts/common/frame_changes.h"
#include "hosts/common/picture_geometry.h"
#include "hosts/common/picture_scaler.h"

namespace host {

class SoftwarePicture {
public:
    // Lays the picture out in an output of outputWidth x outputHeight; the next Draw draws
    // it whole. Nothing changes when the size is the same.
    void Layout(int outputWidth, int outputHeight);
    bool LaidOutFor(int outputWidth, int outputHeight) const
    {
        return laidOut_ && outputWidth == outputWidth_ && outputHeight == outputHeight_;
    }
    // The output lost what was drawn (exposed, its memory made again): the next Draw draws
    // the whole picture, and its bars are to be filled again.
    void Invalidate() { whole_ = true; }
    bool WholeDue() const { return whole_; }

    int OutputWidth() const { return outputWidth_; }
    int OutputHeight() const { return outputHeight_; }
    // Where the picture stands in the output, and the black around it.
    const PictureRect& Picture() const { return picture_; }
    std::array<PictureRect, 4> Bars() const { return PictureBars(outputWidth_, outputHeight_, picture_); }

    // Writes frame into the picture's pixels (pixels: its top-left pixel; pitch in pixels):
    // the whole picture when it is due, else every pixel that changes reach. Returns the part
    // written, in the picture's own coordinates; empty when nothing was.
    PictureRect Draw(const IndexedFrame& frame, const FrameChanges& changes, uint32_t* pixels, int pitch);
    // The same for the whole picture, due or not.
    PictureRect DrawWhole(const IndexedFrame& frame, uint32_t* pixels, int pitch);
    // A part of the picture, in the output's coordinates.
    PictureRect OnOutput(const PictureRect& part) const
    {
        return PictureRect{picture_.x + part.x, picture_.y + part.y, part.width, part.height};
    }

    const PictureScaler& Scaler() const { return scaler_; }

private:
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    bool laidOut_ = false;
    bool whole_ = true;
    PictureRect picture_;
    PictureScaler scaler_;
};

}  // namespace host
