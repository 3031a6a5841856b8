#include "hosts/desktop/x_connection_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <time.h>

#include <wayland-client.h>

#include "hosts/posix/monotonic_clock.h"

namespace host {

std::unique_ptr<XConnectionWatch> XConnectionWatch::Of(SDL_Window* window)
{
    if (!window) return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return nullptr;
    if (info.subsystem == SDL_SYSWM_WAYLAND && info.info.wl.display) {
        wl_display* display = info.info.wl.display;
        return std::unique_ptr<XConnectionWatch>(new XConnectionWatch(nullptr, display, wl_display_get_fd(display)));
    }
    if (info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return nullptr;
    Display* display = info.info.x11.display;
    return std::unique_ptr<XConnectionWatch>(new XConnectionWatch(display, nullptr, ConnectionNumber(display)));
}

// Preparing to read succeeds only when SDL's queue holds nothing undispatched.
bool XConnectionWatch::WaylandQueued() const
{
    if (wl_display_prepare_read(wayland_) != 0) return true;
    wl_display_cancel_read(wayland_);
    return false;
}

bool XConnectionWatch::HasInput() const
{
    pollfd socket{socket_, POLLIN, 0};
    if (!wayland_) return XEventsQueued(display_, QueuedAlready) > 0 || poll(&socket, 1, 0) > 0;
    // What arrives is read here and sorted into its queues: the compositor answers every
    // picture shown (its buffer is free again) on the presenter's own queue, which is no
    // news for SDL.
    if (wl_display_prepare_read(wayland_) != 0) return true;
    if (poll(&socket, 1, 0) > 0) {
        wl_display_read_events(wayland_);
    } else {
        wl_display_cancel_read(wayland_);
    }
    return WaylandQueued();
}

bool XConnectionWatch::Wait(uint64_t micros, int wakeDescriptor, bool watchConnection) const
{
    if (wayland_) {
        wl_display_flush(wayland_);
        if (WaylandQueued()) return true;
    } else {
        // Xlib reads the connection after every flush, calls that find nothing each time.
        // A wait within a frame leaves what SDL has asked of the server (it flushes its own
        // requests as a rule) to its next pump or the next longer wait, within a quarter
        // of a second.
        if (watchConnection) XFlush(display_);
        if (XEventsQueued(display_, QueuedAlready) > 0) return true;
    }
    pollfd watched[2] = {{socket_, POLLIN, 0}, {wakeDescriptor, POLLIN, 0}};
    const nfds_t count = wakeDescriptor >= 0 ? 2 : 1;
    if (!wayland_) {
        // X's connection carries nothing for SDL while the show runs, unless something
        // happens: the same call that sleeps tells whether it did.
        const timespec timeout{static_cast<time_t>(micros / 1'000'000), static_cast<long>(micros % 1'000'000 * 1000)};
        return ppoll(watched, count, &timeout, nullptr) > 0 && (watched[0].revents & POLLIN) != 0;
    }
    if (!watchConnection) {
        pollfd wake{wakeDescriptor, POLLIN, 0};
        const timespec timeout{static_cast<time_t>(micros / 1'000'000), static_cast<long>(micros % 1'000'000 * 1000)};
        ppoll(&wake, wakeDescriptor >= 0 ? 1 : 0, &timeout, nullptr);
        return true;
    }
    // The compositor's answers to the presenter (a buffer let go, after every picture) end
    // no wait: the wait goes on until SDL has news, the time is up or a signal came.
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
