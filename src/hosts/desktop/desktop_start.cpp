// Starting the desktop host: SDL's hints and video driver, the part for the window system it
// runs on, the show's windows on the displays or another program's window to draw into.
#include <SDL.h>

#include <string>

#include "hosts/desktop/desktop_host.h"
#include "hosts/desktop/session_setup.h"
#include "hosts/desktop/window_place.h"

namespace host {

namespace {

constexpr const char* Title = "Tesserium";

// The display that holds the pointer; the first one when that cannot be told.
int DisplayWithPointer()
{
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    const SDL_Point pointer{x, y};
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&pointer, &bounds)) return i;
    }
    return 0;
}

void SetHints()
{
    // The PC's own handlers take SIGINT and SIGTERM; SDL must not turn them into quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window surface stays a plain framebuffer, without a renderer behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A screen saver does not keep the desktop from blanking or locking the screen.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Focus passes between the show's windows on several monitors; none of them gives way.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_APP_NAME, Title);
}

}  // namespace

std::unique_ptr<WindowedHost> OpenDesktopHost(const DesktopConfig& config, WindowSystems parts, HostFiles& files,
                                              std::string& error)
{
    WindowedConfig windowed;
    windowed.startCentis = config.startCentis;
    windowed.keyAfterFrames = config.keyAfterFrames;
    windowed.setup = config.setup;
    // Another program's window gets no keys, so nothing there can ask for a tone.
    windowed.sound = config.foreignWindow ? SoundDevice::None : SoundDevice::OnDemand;
    auto host = std::make_unique<WindowedHost>(windowed, files);
    auto backend = std::make_unique<DesktopBackend>(config, parts, *host);
    if (!backend->Open(error)) return nullptr;
    host->Start(std::move(backend));
    return host;
}

bool DesktopBackend::Open(std::string& error)
{
    SetHints();
    session::Prepare();
    const bool hack = config_.foreignWindow.has_value();
    std::string drivers;
    if (!session::VideoDrivers(hack, drivers, error)) return false;
    if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    const char* forced = SDL_getenv("TESSERIUM_RENDER");
    const std::string render = forced ? forced : "";
    const bool hardware = render.empty() && session::HardwareRendererAvailable();
    // A renderer may draw into another program's window with OpenGL; only then is OpenGL
    // loaded for it (a software OpenGL would cost more than the window surface).
    if (hack && (hardware || render == "renderer")) SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = "no display to show on (" + session::NoDisplay(SDL_GetError()) + "); use --headless to run without one";
        return false;
    }
    sdlStarted_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string driverName = driver ? driver : "";
    if (driverName == "offscreen" || driverName == "dummy") {
        error = "no display to show on (SDL's " + driverName + " video driver shows nothing); use --headless " +
                "to run without one";
        return false;
    }
    for (const WindowSystem* part : parts_) {
        if (part && driverName == part->VideoDriver()) part_ = part;
    }
    presenters_.emplace(render, hardware, part_);
    if (!presenters_->Valid(error)) return false;
    if (!(hack ? OpenForeignWindow(error) : OpenOwnWindow(error)) || !MakePresenter(error)) return false;
    if (!hack) ShowOwnWindow();
    watch_ = part_ ? part_->Watch(window_) : nullptr;
    return true;
}

bool DesktopBackend::OpenOwnWindow(std::string& error)
{
    const int display = DisplayWithPointer();
    SDL_Rect bounds{0, 0, config_.windowWidth, config_.windowHeight};
    int x = SDL_WINDOWPOS_CENTERED_DISPLAY(display);
    int y = x;
    uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config_.fullScreen) {
        if (SDL_GetDisplayBounds(display, &bounds) != 0) {
            error = std::string("cannot read the display's size: ") + SDL_GetError();
            return false;
        }
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    } else {
        flags |= SDL_WINDOW_RESIZABLE;
        SDL_Rect usable{};
        if (bounds.w <= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0) {
            const PictureRect place = DefaultWindowRect({usable.x, usable.y, usable.w, usable.h});
            bounds = SDL_Rect{place.x, place.y, place.width, place.height};
            x = place.x;
            y = place.y;
        } else if (bounds.w <= 0) {
            bounds = SDL_Rect{0, 0, SmallestWindowWidth, SmallestWindowHeight};
        }
    }
    window_ = SDL_CreateWindow(Title, x, y, bounds.w, bounds.h, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError() + "; use --headless to run without one";
        return false;
    }
    if (part_ && part_->Misplaced(window_)) {
        placed_ =
            part_->PlaceWindow(window_, Title, config_.fullScreen, config_.windowWidth, config_.windowHeight, error);
        SDL_DestroyWindow(window_);
        window_ = placed_ ? placed_->Window() : nullptr;
        if (!window_) return false;
    }
    return true;
}

void DesktopBackend::ShowOwnWindow()
{
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    // SDL takes the keyboard focus of its own windows as they map; a placed one is given it.
    if (placed_) SDL_SetWindowInputFocus(window_);
    if (SDL_ShowCursor(SDL_DISABLE) < 0) events_.Problem(std::string("cannot hide the pointer: ") + SDL_GetError());
    SDL_SetWindowKeyboardGrab(window_, SDL_TRUE);
    SDL_StartTextInput();
    OpenOtherDisplays();
}

bool DesktopBackend::OpenForeignWindow(std::string& error)
{
    if (!foreign_) {
        // Another program's window is an X window: SDL runs on X here, and part_ is X11's part
        // where the build has it.
        if (!part_) {
            error = "this tesserium cannot draw into another program's window (it was built without X11)";
            return false;
        }
        foreign_ = part_->OpenForeign(*config_.foreignWindow, error);
    }
    if (!foreign_) return false;
    // SDL reads the window's size here, once.
    window_ = SDL_CreateWindowFrom(foreign_->Handle());
    if (!window_) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool DesktopBackend::MakePresenter(std::string& error)
{
    std::string why;
    presenter_ = presenters_->Make(window_, why);
    if (presenter_) return true;
    error = "cannot draw into the window: " + why;
    return false;
}

// Full screen covers every display of the screen; a window and another program's window
// stay one window. A window that SDL placed where the part would not is left out: no
// window of the show's can be had there.
void DesktopBackend::OpenOtherDisplays()
{
    if (!config_.fullScreen || foreign_ || placed_) return;
    others_.Open(window_, Title, [this](SDL_Window* window, std::string& why) -> std::unique_ptr<WindowPresenter> {
        if (part_ && part_->Misplaced(window)) return nullptr;
        return presenters_->Make(window, why);
    });
    if (!others_.Error().empty()) events_.Problem(others_.Error());
}

}  // namespace host
