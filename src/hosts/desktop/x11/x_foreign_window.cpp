#include "hosts/desktop/x11/x_foreign_window.h"

#include <X11/Xlib.h>

#include <atomic>
#include <charconv>

namespace host {

namespace {

// The window being watched, and whether an X error named it. X calls its error handler
// from inside whichever connection read the error, SDL's or ours.
std::atomic<unsigned long> watchedWindow{0};
std::atomic<bool> watchedWindowFailed{false};

int TakeXError(Display* /*display*/, XErrorEvent* event)
{
    // A request about the window fails once it is gone (BadWindow, or BadDrawable for
    // drawing into it): the show's window is no more. Other errors are of no consequence
    // to a picture that is drawn again each frame, and must not end a screen saver.
    if (event->resourceid == watchedWindow.load()) watchedWindowFailed = true;
    return 0;
}

}  // namespace

std::unique_ptr<XForeignWindow> XForeignWindow::Open(unsigned long id, std::string& error)
{
    std::unique_ptr<XForeignWindow> window(new XForeignWindow());
    window->display_ = XOpenDisplay(nullptr);
    if (!window->display_) {
        error = "cannot reach the X display to draw into its window";
        return nullptr;
    }
    Display* display = window->display_;
    window->id_ = id != 0 ? id : DefaultRootWindow(display);
    watchedWindow = window->id_;
    watchedWindowFailed = false;
    XSetErrorHandler(&TakeXError);
    // Structure events (size, destruction) may go to every client that asks, unlike input.
    XSelectInput(display, window->id_, StructureNotifyMask);
    XWindowAttributes attributes{};
    const Status known = XGetWindowAttributes(display, window->id_, &attributes);
    XSync(display, False);
    if (!known || watchedWindowFailed) {
        char hex[20] = "0x";
        const auto end = std::to_chars(hex + 2, hex + sizeof hex - 1, window->id_, 16).ptr;
        *end = '\0';
        error = std::string("there is no X window ") + hex + " to draw into";
        return nullptr;
    }
    window->width_ = attributes.width;
    window->height_ = attributes.height;
    return window;
}

XForeignWindow::~XForeignWindow()
{
    if (display_) XCloseDisplay(display_);
}

ForeignWindow::Change XForeignWindow::Poll()
{
    if (gone_) return Change::Gone;
    Change change = Change::Same;
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == DestroyNotify && event.xdestroywindow.window == id_) {
            gone_ = true;
        } else if (event.type == ConfigureNotify && event.xconfigure.window == id_) {
            if (event.xconfigure.width != width_ || event.xconfigure.height != height_) {
                width_ = event.xconfigure.width;
                height_ = event.xconfigure.height;
                change = Change::Resized;
            }
        }
    }
    if (watchedWindowFailed) gone_ = true;
    return gone_ ? Change::Gone : change;
}

}  // namespace host
