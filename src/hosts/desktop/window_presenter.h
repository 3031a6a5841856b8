// Puts the shown page into the window: scaled to 4:3 (see picture_scaler.h), centred,
// black around it. Four ways exist, all but the last drawn in software without OpenGL:
// under X, shared memory put into the window through the host's own connection; on
// Wayland, buffers of shared memory on the window's own surface; SDL's window surface,
// where neither can be had; and an SDL renderer on a hardware-accelerated driver.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/frame.h"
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

    // "x11-shm", "wayland", "surface" or the SDL renderer's name.
    virtual std::string Name() const = 0;
};

// The window's pixels put from shared memory through a connection of the host's own to
// the X server, without OpenGL. Returns nullptr with error when the window is no X window,
// or the server has no shared memory for it (a server on another machine, another kind of
// pixel).
std::unique_ptr<WindowPresenter> MakeXShmPresenter(SDL_Window* window, std::string& error);

// The window surface without OpenGL. Returns nullptr with error when the window has none.
std::unique_ptr<WindowPresenter> MakeSurfacePresenter(SDL_Window* window, std::string& error);

// Shared-memory buffers on the window's own Wayland surface, without OpenGL. Returns
// nullptr with error when the window is no Wayland window or the compositor has no
// shared memory.
std::unique_ptr<WindowPresenter> MakeWaylandPresenter(SDL_Window* window, std::string& error);

// An SDL renderer (vsync where the driver honours it). Returns nullptr with error when
// no renderer can be made, or when requireHardware and the only one is drawn in software
// (SDL's software renderer, or OpenGL on a software rasteriser).
std::unique_ptr<WindowPresenter> MakeRendererPresenter(SDL_Window* window, bool requireHardware, std::string& error);

}  // namespace host
