// The X connection that SDL draws and reads events through, watched by the host itself.
// SDL's event pump asks the X server for news several times over on every call, and a
// show that wakes up some eighty times a second would pay for that on each wake-up; with
// the watch, SDL is asked to read only when the connection has something to read. The
// watch also waits for the next X event to the microsecond.
#pragma once

#include <cstdint>
#include <memory>

struct SDL_Window;
struct _XDisplay;  // Xlib's Display

namespace host {

class XConnectionWatch {
public:
    // The watch of the connection that window belongs to; nullptr when SDL does not draw
    // it through X (Wayland, the console).
    static std::unique_ptr<XConnectionWatch> Of(SDL_Window* window);

    // Whether events wait: read by Xlib and not handed out yet, or unread on the socket.
    bool HasInput() const;

    // Sends the requests Xlib holds, then waits until the connection has input, micros
    // have passed, a signal arrived or wakeDescriptor (when not -1) is readable. Returns
    // whether the connection has input.
    bool Wait(uint64_t micros, int wakeDescriptor = -1) const;

private:
    XConnectionWatch(_XDisplay* display, int socket) : display_(display), socket_(socket) {}

    _XDisplay* display_;
    int socket_;
};

}  // namespace host
