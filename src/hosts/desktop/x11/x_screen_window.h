// A window on the X screen that DISPLAY names (":0.1" is screen 1 of display 0). SDL lists
// the monitors of every screen of the display but places a window by the monitor that
// holds its centre, and monitors of different screens overlap (each screen starts at
// 0,0), so a window asked of SDL can land on screen 0 whatever DISPLAY says. Where it did,
// the host makes the window itself on SDL's own X connection, on the right screen, with the
// events SDL reads from the windows it makes, and hands it to SDL; SDL then draws into it and
// reports its input as for its own windows.
#pragma once

#include <memory>
#include <string>

#include "hosts/desktop/window_system.h"

struct SDL_Window;
struct _XDisplay;  // Xlib's Display

namespace host {

class XScreenWindow final : public PlacedWindow {
public:
    // Whether window, made by SDL, lies on another X screen than DISPLAY's.
    static bool OnAnotherScreen(SDL_Window* window);

    // Makes a window on DISPLAY's screen through the connection that sdlWindow belongs to:
    // full screen (the screen's size, marked full screen for the window manager), or of
    // width x height (0x0: as window_place.h places it on the screen). Returns nullptr with a one-line error when it
    // cannot be made.
    static std::unique_ptr<XScreenWindow> Open(SDL_Window* sdlWindow, const char* title, bool fullScreen, int width,
                                               int height, std::string& error);
    // Destroys the X window; SDL's window of it must be destroyed first.
    ~XScreenWindow() override;
    XScreenWindow(const XScreenWindow&) = delete;
    XScreenWindow& operator=(const XScreenWindow&) = delete;

    // SDL's window of it (SDL_CreateWindowFrom), owned by the caller.
    SDL_Window* Window() const override { return window_; }

private:
    XScreenWindow(_XDisplay* display, unsigned long id) : display_(display), id_(id) {}

    _XDisplay* display_;
    unsigned long id_;
    SDL_Window* window_ = nullptr;
};

}  // namespace host
