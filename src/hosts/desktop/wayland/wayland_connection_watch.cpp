#include "hosts/desktop/wayland/wayland_connection_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <time.h>

#include <wayland-client.h>

#include "hosts/posix/monotonic_clock.h"

namespace host {

std::unique_ptr<WaylandConnectionWatch> WaylandConnectionWatch::Of(SDL_Window* window)
{
    if (!window) return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND || !info.info.wl.display)
        return nullptr;
    wl_display* display = info.info.wl.display;
    return std::unique_ptr<WaylandConnectionWatch>(new WaylandConnectionWatch(display, wl_display_get_fd(display)));
}

// Preparing to read succeeds only when SDL's queue holds nothing undispatched.
bool WaylandConnectionWatch::Queued() const
{
    if (wl_display_prepare_read(display_) != 0) return true;
    wl_display_cancel_read(display_);
    return false;
}

bool WaylandConnectionWatch::HasInput()
{
    if (wl_display_prepare_read(display_) != 0) return true;
    pollfd socket{socket_, POLLIN, 0};
    if (poll(&socket, 1, 0) > 0) {
        wl_display_read_events(display_);
    } else {
        wl_display_cancel_read(display_);
    }
    return Queued();
}

bool WaylandConnectionWatch::Wait(uint64_t micros, int wakeDescriptor, bool watchConnection)
{
    wl_display_flush(display_);
    if (Queued()) return true;
    if (!watchConnection) {
        pollfd wake{wakeDescriptor, POLLIN, 0};
        const timespec timeout{static_cast<time_t>(micros / 1'000'000), static_cast<long>(micros % 1'000'000 * 1000)};
        ppoll(&wake, wakeDescriptor >= 0 ? 1 : 0, &timeout, nullptr);
        return true;
    }
    // The compositor's answers to the presenter (a buffer let go, after every picture) end
    // no wait: the wait goes on until SDL has news, the time is up or a signal came.
    pollfd watched[2] = {{socket_, POLLIN, 0}, {wakeDescriptor, POLLIN, 0}};
    const nfds_t count = wakeDescriptor >= 0 ? 2 : 1;
    const uint64_t until = MonotonicMicros() + micros;
    for (uint64_t now = MonotonicMicros(); now < until; now = MonotonicMicros()) {
        const uint64_t left = until - now;
        const timespec timeout{static_cast<time_t>(left / 1'000'000), static_cast<long>(left % 1'000'000 * 1000)};
        if (ppoll(watched, count, &timeout, nullptr) <= 0) return false;
        if ((watched[1].revents & POLLIN) != 0) return false;  // a stop request, for the caller to take
        if (HasInput()) return true;
    }
    return false;
}

}  // namespace host
