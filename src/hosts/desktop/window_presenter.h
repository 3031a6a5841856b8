// Puts the shown page into an SDL window: scaled to 4:3 (hosts/common/picture_geometry.h),
// centred, black around it. The SDL core has two ways: SDL's window surface, drawn in
// software without OpenGL, and an SDL renderer on a hardware-accelerated driver; a window
// system's part (window_system.h) may add its own, in shared memory without OpenGL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/frame.h"
#include "hosts/common/frame_changes.h"
#include "hosts/common/picture_scaler.h"

struct SDL_Window;

namespace host {

class WindowPresenter {
public:
    virtual ~WindowPresenter() = default;

    // Shows frame. Only the changed pixels differ from the frame shown last, unless the
    // window changed since. Returns false with a one-line error when the window system
    // refused.
    virtual bool Present(const IndexedFrame& frame, const FrameChanges& changed, std::string& error) = 0;

    // The window's size or contents changed (resized, exposed, the device reset): the next
    // Present draws everything, bars included.
    virtual void WindowChanged() = 0;

    // "surface", the SDL renderer's name, or the name of a window system's way.
    virtual std::string Name() const = 0;
};

// The window surface without OpenGL. Returns nullptr with error when the window has none.
std::unique_ptr<WindowPresenter> MakeSurfacePresenter(SDL_Window* window, std::string& error);

// An SDL renderer (vsync where the driver honours it). Returns nullptr with error when
// no renderer can be made, or when requireHardware and the only one is drawn in software
// (SDL's software renderer, or OpenGL on a software rasteriser).
std::unique_ptr<WindowPresenter> MakeRendererPresenter(SDL_Window* window, bool requireHardware, std::string& error);

}  // namespace host
