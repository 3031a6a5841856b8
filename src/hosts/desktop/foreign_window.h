// An X window that another program made and the show draws into: the window a screen-saver
// daemon hands its hack (XSCREENSAVER_WINDOW), one named on the command line, or the root
// window. A connection of its own watches it, since SDL neither notices such a window
// changing size nor survives its destruction: the window's size changes and its end come
// as X events here, and X errors about it are taken instead of ending the process.
#pragma once

#include <memory>
#include <string>

struct _XDisplay;  // Xlib's Display

namespace host {

class ForeignWindow {
public:
    // Watches window id on the display named by DISPLAY; 0 watches that display's root
    // window. Returns nullptr with a one-line error when the display or the window cannot
    // be reached. From here on, an X error about the window is no longer fatal to the
    // process (on any connection): it counts as the window being gone.
    static std::unique_ptr<ForeignWindow> Open(unsigned long id, std::string& error);
    ~ForeignWindow();
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;

    unsigned long Id() const { return id_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    enum class Change { Same, Resized, Gone };
    // Takes the events that arrived; Gone once the window was destroyed or an X error
    // named it, and from then on.
    Change Poll();

private:
    ForeignWindow() = default;

    _XDisplay* display_ = nullptr;
    unsigned long id_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool gone_ = false;
};

}  // namespace host
