// An X window that another program made and the show draws into (window_system.h): the
// window a screen-saver daemon hands its hack (XSCREENSAVER_WINDOW), one named on the
// command line, or the root window. A connection of its own watches it: the window's size
// changes and its end come as X events here, and X errors about it are taken instead of
// ending the process.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "hosts/desktop/window_system.h"

struct _XDisplay;  // Xlib's Display

namespace host {

class XForeignWindow final : public ForeignWindow {
public:
    // Watches window id on the display named by DISPLAY; 0 watches that display's root
    // window. Returns nullptr with a one-line error when the display or the window cannot
    // be reached. From here on, an X error about the window is no longer fatal to the
    // process (on any connection): it counts as the window being gone.
    static std::unique_ptr<XForeignWindow> Open(unsigned long id, std::string& error);
    ~XForeignWindow() override;
    XForeignWindow(const XForeignWindow&) = delete;
    XForeignWindow& operator=(const XForeignWindow&) = delete;

    const void* Handle() const override { return reinterpret_cast<const void*>(static_cast<uintptr_t>(id_)); }
    // Takes the events that arrived; Gone once the window was destroyed or an X error
    // named it, and from then on.
    Change Poll() override;

private:
    XForeignWindow() = default;

    _XDisplay* display_ = nullptr;
    unsigned long id_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool gone_ = false;
};

}  // namespace host
