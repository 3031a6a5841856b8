#include "hosts/desktop/x11/x_connection_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <time.h>

namespace host {

std::unique_ptr<XConnectionWatch> XConnectionWatch::Of(SDL_Window* window)
{
    if (!window) return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return nullptr;
    Display* display = info.info.x11.display;
    return std::unique_ptr<XConnectionWatch>(new XConnectionWatch(display, ConnectionNumber(display)));
}

bool XConnectionWatch::HasInput()
{
    pollfd socket{socket_, POLLIN, 0};
    return XEventsQueued(display_, QueuedAlready) > 0 || poll(&socket, 1, 0) > 0;
}

bool XConnectionWatch::Wait(uint64_t micros, int wakeDescriptor, bool watchConnection)
{
    // Xlib reads the connection after every flush, calls that find nothing each time. A
    // wait within a frame leaves what SDL has asked of the server (it flushes its own
    // requests as a rule) to its next pump or the next longer wait, within a quarter of a
    // second.
    if (watchConnection) XFlush(display_);
    if (XEventsQueued(display_, QueuedAlready) > 0) return true;
    // X's connection carries nothing for SDL while the show runs, unless something happens:
    // the same call that sleeps tells whether it did.
    pollfd watched[2] = {{socket_, POLLIN, 0}, {wakeDescriptor, POLLIN, 0}};
    const nfds_t count = wakeDescriptor >= 0 ? 2 : 1;
    const timespec timeout{static_cast<time_t>(micros / 1'000'000), static_cast<long>(micros % 1'000'000 * 1000)};
    return ppoll(watched, count, &timeout, nullptr) > 0 && (watched[0].revents & POLLIN) != 0;
}

}  // namespace host
