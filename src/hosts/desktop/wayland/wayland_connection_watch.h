// The watch of SDL's connection to the Wayland compositor (window_system.h). What arrives
// is read here and sorted into its queues: the compositor answers every picture shown (its
// buffer is free again) on the presenter's own queue, which is no news for SDL, and ends no
// wait.
#pragma once

#include <cstdint>
#include <memory>

#include "hosts/desktop/window_system.h"

struct SDL_Window;
struct wl_display;

namespace host {

class WaylandConnectionWatch final : public ConnectionWatch {
public:
    // The watch of the Wayland display that window belongs to; nullptr when it is no
    // Wayland window.
    static std::unique_ptr<WaylandConnectionWatch> Of(SDL_Window* window);

    bool HasInput() override;
    // Without watchConnection (a wait within a frame), only the time and wakeDescriptor end
    // the wait, and the return says only that input may wait.
    bool Wait(uint64_t micros, int wakeDescriptor, bool watchConnection) override;

private:
    WaylandConnectionWatch(wl_display* display, int socket) : display_(display), socket_(socket) {}
    // Whether events wait, read by SDL and not dispatched yet.
    bool Queued() const;

    wl_display* display_;
    int socket_;
};

}  // namespace host
