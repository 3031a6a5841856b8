// The desktop host's part for X11 (window_system.h): pictures put from shared memory
// through a connection of the host's own (x_shm_presenter.cpp), the watch of SDL's
// connection (x_connection_watch.h), windows on the X screen that DISPLAY names
// (x_screen_window.h) and other programs' windows drawn into (x_foreign_window.h).
#pragma once

#include "hosts/desktop/window_system.h"

namespace host {

class X11WindowSystem final : public WindowSystem {
public:
    static const X11WindowSystem& Part();

    const char* VideoDriver() const override { return "x11"; }
    const char* PresenterName() const override { return "x11-shm"; }
    // The window's pixels put from shared memory, without OpenGL. nullptr with why when the
    // window is no X window, or the server has no shared memory for it (a server on another
    // machine, another kind of pixel).
    std::unique_ptr<WindowPresenter> MakePresenter(SDL_Window* window, std::string& why) const override;
    std::unique_ptr<ConnectionWatch> Watch(SDL_Window* window) const override;
    // SDL lists the monitors of every screen of the display but places a window by the
    // monitor that holds its centre, and monitors of different screens overlap.
    bool Misplaced(SDL_Window* window) const override;
    std::unique_ptr<PlacedWindow> PlaceWindow(SDL_Window* made, const char* title, bool fullScreen, int width,
                                              int height, std::string& error) const override;
    std::unique_ptr<ForeignWindow> OpenForeign(unsigned long id, std::string& error) const override;
};

}  // namespace host
