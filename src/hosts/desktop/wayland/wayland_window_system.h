// The desktop host's part for Wayland (window_system.h): pictures in shared-memory buffers
// on the window's own surface (wayland_presenter.cpp) and the watch of SDL's connection to
// the compositor (wayland_connection_watch.h).
#pragma once

#include "hosts/desktop/window_system.h"

namespace host {

class WaylandWindowSystem final : public WindowSystem {
public:
    static const WaylandWindowSystem& Part();

    const char* VideoDriver() const override { return "wayland"; }
    const char* PresenterName() const override { return "wayland"; }
    // Shared-memory buffers on the window's own surface, without OpenGL. nullptr with why
    // when the window is no Wayland window or the compositor has no shared memory.
    std::unique_ptr<WindowPresenter> MakePresenter(SDL_Window* window, std::string& why) const override;
    std::unique_ptr<ConnectionWatch> Watch(SDL_Window* window) const override;
};

}  // namespace host
