// The watch of SDL's connection to the X server (window_system.h): what Xlib has read and
// not handed out, or the socket has unread, is news for SDL.
#pragma once

#include <cstdint>
#include <memory>

#include "hosts/desktop/window_system.h"

struct SDL_Window;
struct _XDisplay;  // Xlib's Display

namespace host {

class XConnectionWatch final : public ConnectionWatch {
public:
    // The watch of the X connection that window belongs to; nullptr when it is no X window.
    static std::unique_ptr<XConnectionWatch> Of(SDL_Window* window);

    bool HasInput() override;
    // Without watchConnection (a wait within a frame), the requests Xlib holds wait for the
    // next flush.
    bool Wait(uint64_t micros, int wakeDescriptor, bool watchConnection) override;

private:
    XConnectionWatch(_XDisplay* display, int socket) : display_(display), socket_(socket) {}

    _XDisplay* display_;
    int socket_;
};

}  // namespace host
