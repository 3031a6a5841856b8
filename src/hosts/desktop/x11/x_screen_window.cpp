/*
 * Makes a top-level X window on the default screen of SDL's own connection and wraps it as an SDL
 * window. Both entry points take an existing SDL window and get the Display from it, so no second
 * connection is opened. The check compares that window's screen with the default one; the maker
 * settles size and place, creates the window, sets its window manager properties and only then
 * gives it to SDL. The object keeps the X id and destroys that window at its end, while the
 * connection stays SDL's.
 */
#include "hosts/desktop/x11/x_screen_window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstring>

#include "hosts/desktop/window_place.h"

namespace host {

namespace {

// The events SDL selects on the windows it makes itself.
constexpr long SdlEventMask = FocusChangeMask | EnterWindowMask | LeaveWindowMask | ExposureMask | ButtonPressMask |
                              ButtonReleaseMask | PointerMotionMask | KeyPressMask | KeyReleaseMask |
                              PropertyChangeMask | StructureNotifyMask | KeymapStateMask;

bool X11Info(SDL_Window* window, SDL_SysWMinfo& info)
{
    // SDL reads the version to learn which layout of the struct the caller has, so it must be set
    // before the query.
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display;
}

}  // namespace

bool XScreenWindow::OnAnotherScreen(SDL_Window* window)
{
    SDL_SysWMinfo info;
    if (!X11Info(window, info)) return false;
    Display* display = info.info.x11.display;
    // With a single screen there is no other to be on, which spares the round trip for the
    // attributes.
    if (ScreenCount(display) < 2) return false;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return false;
    return XScreenNumberOfScreen(attributes.screen) != DefaultScreen(display);
}

std::unique_ptr<XScreenWindow> XScreenWindow::Open(SDL_Window* sdlWindow, const char* title, bool fullScreen, int width,
                                                   int height, std::string& error)
{
    SDL_SysWMinfo info;
    if (!X11Info(sdlWindow, info)) {
        error = "cannot reach the X display's connection";
        return nullptr;
    }
    Display* display = info.info.x11.display;
    const int screen = DefaultScreen(display);
    const int screenWidth = DisplayWidth(display, screen);
    const int screenHeight = DisplayHeight(display, screen);
    int x = 0;
    int y = 0;
    if (fullScreen) {
        width = screenWidth;
        // One missing dimension is enough to drop both: 800x0 gets the default place and size.
        height = screenHeight;
    } else if (width <= 0 || height <= 0) {
        const PictureRect place = DefaultWindowRect({0, 0, screenWidth, screenHeight});
        x = place.x;
        y = place.y;
        width = place.width;
        height = place.height;
    } else {
        // Centred: 800x600 on a 1920x1080 screen goes to 560,240. A window larger than the screen
        // gets a negative origin.
        x = (screenWidth - width) / 2;
        y = (screenHeight - height) / 2;
    }
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, screen);
    // X keeps an event mask per client, and this client is SDL's connection, so the events arrive
    // in SDL's queue.
    attributes.event_mask = SdlEventMask;
    const ::Window id = XCreateWindow(display, RootWindow(display, screen), x, y, static_cast<unsigned>(width),
                                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                      CWBackPixel | CWEventMask, &attributes);
    if (!id) {
        error = "cannot open a window on the X screen";
        return nullptr;
    }
    // From here the object owns the X window, so the early return below destroys it too.
    std::unique_ptr<XScreenWindow> made(new XScreenWindow(display, id));
    XStoreName(display, id, title);
    XClassHint hint{};
    std::string name = "tesserium";
    std::string className = "Tesserium";
    hint.res_name = name.data();
    hint.res_class = className.data();
    XSetClassHint(display, id, &hint);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, id, &deleteWindow, 1);
    XSizeHints* size = XAllocSizeHints();
    if (size) {
        size->flags = PPosition | PSize;
        size->x = x;
        size->y = y;
        size->width = width;
        size->height = height;
        XSetWMNormalHints(display, id, size);
        XFree(size);
    }
    // The window is not mapped yet, so the state can be written straight into its property.
    if (fullScreen) {
        Atom state = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
        XChangeProperty(display, id, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&state), 1);
    }
    XFlush(display);
    made->window_ = SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<uintptr_t>(id)));
    if (!made->window_) {
        error = std::string("cannot take up the window on the X screen: ") + SDL_GetError();
        return nullptr;
    }
    return made;
}

XScreenWindow::~XScreenWindow()
{
    XDestroyWindow(display_, id_);
    // Xlib buffers requests; the flush sends the destruction now instead of at some later call on
    // the connection.
    XFlush(display_);
}

}  // namespace host
