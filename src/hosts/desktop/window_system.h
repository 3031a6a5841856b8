// An optional part of the desktop host for one window system that SDL drives (X11 in
// x11/, Wayland in wayland/): what SDL's own calls cannot give the host there. The entry
// point hands the host the parts it was built with; the host takes the one whose video
// driver SDL runs on, as SDL takes the first of its drivers that works.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "hosts/desktop/window_presenter.h"

struct SDL_Window;

namespace host {

// The connection to the window system that SDL draws and reads events through, watched by
// the host itself. SDL's event pump asks the window system for news several times over on
// every call, and a show that wakes up some eighty times a second would pay for that on
// each wake-up; with the watch, SDL is asked to read only when the connection has something
// to read. The watch also waits for the next event to the microsecond.
class ConnectionWatch {
public:
    virtual ~ConnectionWatch() = default;

    // Whether events wait for SDL: read and not handed out yet, or unread.
    virtual bool HasInput() = 0;

    // Sends what SDL holds for the window system, then waits until the connection has input,
    // micros have passed, a signal arrived or wakeDescriptor (when not -1) is readable.
    // Returns whether the connection has input. Without watchConnection (a wait within a
    // frame) what arrives on the connection may end no wait: the return then says only
    // that input may wait.
    virtual bool Wait(uint64_t micros, int wakeDescriptor, bool watchConnection) = 0;
};

// A window that the part made for SDL where SDL would place its own wrongly (on another
// screen of the display); SDL draws into it and reports its input as for its own.
class PlacedWindow {
public:
    // Destroys the window; SDL's window of it must be destroyed first.
    virtual ~PlacedWindow() = default;
    // SDL's window of it, owned by the caller.
    virtual SDL_Window* Window() const = 0;
};

// Another program's window that the show draws into, such as the one a screen-saver daemon
// gives its hack, watched by the part since SDL neither notices such a window changing
// size nor survives its destruction.
class ForeignWindow {
public:
    virtual ~ForeignWindow() = default;
    // The native handle, for SDL_CreateWindowFrom.
    virtual const void* Handle() const = 0;
    enum class Change { Same, Resized, Gone };
    // Takes what happened to the window since; Gone once it is destroyed, and from then on.
    virtual Change Poll() = 0;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // SDL's name of the video driver that this part serves ("x11", "wayland").
    virtual const char* VideoDriver() const = 0;

    // The part's own way of drawing into window (named by PresenterName, which
    // TESSERIUM_RENDER may name), or nullptr with why when it cannot be had there.
    virtual const char* PresenterName() const = 0;
    virtual std::unique_ptr<WindowPresenter> MakePresenter(SDL_Window* window, std::string& why) const = 0;

    // The watch of window's connection, or nullptr when there is none.
    virtual std::unique_ptr<ConnectionWatch> Watch(SDL_Window* window) const = 0;

    // Whether window, made by SDL, is not where the environment asked for it; then
    // PlaceWindow makes one there: full screen, or width x height (0x0: as window_place.h
    // places it). nullptr with a one-line error when it cannot.
    virtual bool Misplaced(SDL_Window* /*window*/) const { return false; }
    virtual std::unique_ptr<PlacedWindow> PlaceWindow(SDL_Window* /*made*/, const char* /*title*/, bool /*fullScreen*/,
                                                      int /*width*/, int /*height*/, std::string& error) const
    {
        error = "the window cannot be placed";
        return nullptr;
    }

    // Another program's window, id (0: the display's root window), to draw into; nullptr
    // with a one-line error when it cannot be reached, or this window system has none.
    virtual std::unique_ptr<ForeignWindow> OpenForeign(unsigned long /*id*/, std::string& error) const
    {
        error = "this window system has no other programs' windows to draw into";
        return nullptr;
    }
};

}  // namespace host
