// The connection to the window system (X, or a Wayland compositor) that SDL draws and
// reads events through, watched by the host itself. SDL's event pump asks the window
// system for news several times over on every call, and a show that wakes up some eighty
// times a second would pay for that on each wake-up; with the watch, SDL is asked to read
// only when the connection has something to read. The watch also waits for the next event
// to the microsecond.
#pragma once

#include <cstdint>
#include <memory>

struct SDL_Window;
struct _XDisplay;  // Xlib's Display
struct wl_display;

namespace host {

class XConnectionWatch {
public:
    // The watch of the connection that window belongs to; nullptr when SDL draws it
    // through neither X nor Wayland (the console).
    static std::unique_ptr<XConnectionWatch> Of(SDL_Window* window);

    // Whether events wait: read by Xlib and not handed out yet, or unread on the socket.
    bool HasInput() const;

    // Sends the requests Xlib holds, then waits until the connection has input, micros
    // have passed, a signal arrived or wakeDescriptor (when not -1) is readable. Returns
    // whether the connection has input. Without watchConnection (a wait within a frame),
    // under X the requests held wait for the next flush; under Wayland what arrives on the
    // connection ends no wait, and the return says only that input may wait.
    bool Wait(uint64_t micros, int wakeDescriptor = -1, bool watchConnection = true) const;

private:
    XConnectionWatch(_XDisplay* display, wl_display* wayland, int socket)
        : display_(display), wayland_(wayland), socket_(socket)
    {}
    // Whether Wayland events wait, read by SDL and not dispatched yet.
    bool WaylandQueued() const;

    _XDisplay* display_;   // under X
    wl_display* wayland_;  // under Wayland
    int socket_;
};

}  // namespace host
