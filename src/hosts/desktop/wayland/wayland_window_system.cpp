/*
 * Hands out one stateless Wayland part, built on the first call, and passes a window on to its
 * connection watch.
 */
#include "hosts/desktop/wayland/wayland_window_system.h"

#include "hosts/desktop/wayland/wayland_connection_watch.h"

namespace host {

const WaylandWindowSystem& WaylandWindowSystem::Part()
{
    static const WaylandWindowSystem part;
    return part;
}

std::unique_ptr<ConnectionWatch> WaylandWindowSystem::Watch(SDL_Window* window) const
{
    return WaylandConnectionWatch::Of(window);
}

}  // namespace host
