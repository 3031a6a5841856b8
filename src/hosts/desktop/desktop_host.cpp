#include "hosts/desktop/desktop_host.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "hosts/posix/local_time.h"
#include "hosts/posix/monotonic_clock.h"
#include "hosts/posix/process_guard.h"

namespace host {

namespace {

// A wait no longer than this, for no key, is one within a frame: the window system is read
// after it, not during it. Under Wayland the compositor answers every picture shown (a
// buffer let go, SDL's frame callback), and waking for each costs more than it brings;
// input waits at most this long.
constexpr uint64_t FrameWaitMicros = 40'000;
// With a watch, SDL reads the window system whenever the connection has news, and besides:
// this often for a while after news (an input method answers a key by itself, SDL holds a
// focus change back for a moment), otherwise this seldom.
constexpr uint64_t SdlPumpAfterNewsMicros = 20'000;
constexpr uint64_t NewsLastsMicros = 500'000;
constexpr uint64_t SdlPumpQuietMicros = 250'000;

// The mouse driver's button number (1 left, 2 right, 3 middle) of an SDL button, or 0.
uint8_t DriverButton(uint8_t sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
    }
}

}  // namespace

DesktopBackend::DesktopBackend(const DesktopConfig& config, WindowSystems parts, WindowEvents& events)
    : config_(config), parts_(parts), events_(events)
{}

// The window's size, taken from its own events; a window that is gone ends the show as a
// closed one does, and nothing is drawn into it any more.
void DesktopBackend::FollowForeignWindow()
{
    switch (foreign_->Poll()) {
    case ForeignWindow::Change::Same: break;
    case ForeignWindow::Change::Resized: {
        // SDL knows a window of another program only at the size it had when SDL took it
        // up, and telling SDL a new size would make it fix the window's size hints; so SDL
        // takes it up again. The window itself is left as it is.
        presenter_.reset();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        std::string error;
        if (!OpenForeignWindow(error) || !MakePresenter(error)) {
            events_.Problem(error);
            presenter_.reset();
            events_.QuitRequested();
            break;
        }
        events_.ViewsChanged();
        break;
    }
    case ForeignWindow::Change::Gone:
        presenter_.reset();
        events_.QuitRequested();
        break;
    }
}

uint64_t DesktopBackend::MonotonicMicros() { return host::MonotonicMicros(); }

uint32_t DesktopBackend::LocalTimeOfDayCentis() { return host::LocalTimeOfDayCentis(); }

bool DesktopBackend::PresentView(size_t view, const IndexedFrame& frame, const FrameChanges& changes, bool whole,
                                 std::string& error)
{
    if (view >= ViewCount()) return true;
    WindowPresenter& presenter = presenter_ && view == 0 ? *presenter_ : others_.Presenter(view - (presenter_ ? 1 : 0));
    if (whole) presenter.WindowChanged();
    return presenter.Present(frame, changes, error);  // refused: the host draws every view whole next
}

void DesktopBackend::HandleWindowEvent(SDL_Window* window, uint8_t event)
{
    switch (event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        SDL_SetWindowKeyboardGrab(window, SDL_TRUE);
        events_.PointerSettling();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        events_.PointerSettling();
        events_.ViewsChanged();
        break;
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: events_.ViewsChanged(); break;
    case SDL_WINDOWEVENT_CLOSE: events_.QuitRequested(); break;
    default: break;
    }
}

// Whether SDL is to read the window system now. With a watch: when the connection has news,
// and besides as often as SdlPumpAfterNewsMicros and SdlPumpQuietMicros say. A wait that
// just ended without news spares asking again.
bool DesktopBackend::PumpDue(uint64_t now)
{
    if (!watch_) return true;
    const bool news = !quietAfterWait_ && watch_->HasInput();
    quietAfterWait_ = false;
    if (news) {
        lastNewsMicros_ = now;
        return true;
    }
    const bool afterNews = now - lastNewsMicros_ < NewsLastsMicros;
    return now - lastSdlPumpMicros_ >= (afterNews ? SdlPumpAfterNewsMicros : SdlPumpQuietMicros);
}

void DesktopBackend::TakeKeystrokes()
{
    for (const InputEvent& keystroke : keystrokes_) events_.Keystroke(keystroke);
    keystrokes_.clear();
}

void DesktopBackend::Pump(uint64_t now)
{
    if (!sdlStarted_) return;
    if (PumpDue(now)) {
        lastSdlPumpMicros_ = now;
        SDL_PumpEvents();
    }
    bool moved = false;
    bool displaysChanged = false;
    const uint32_t windowId = SDL_GetWindowID(window_);
    const bool input = !foreign_;  // another program's window: its owner holds the input
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (!input && event.type != SDL_QUIT) continue;
        switch (event.type) {
        case SDL_QUIT: events_.QuitRequested(); break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID == windowId) {
                HandleWindowEvent(window_, event.window.event);
            } else if (SDL_Window* other = others_.Find(event.window.windowID)) {
                HandleWindowEvent(other, event.window.event);
            }
            break;
        case SDL_DISPLAYEVENT: displaysChanged = true; break;
        case SDL_KEYDOWN:
            keys_.KeyDown(event.key.keysym.scancode, event.key.keysym.sym, event.key.keysym.mod, keystrokes_);
            TakeKeystrokes();
            break;
        case SDL_TEXTINPUT:
            keys_.Text(event.text.text, keystrokes_);
            TakeKeystrokes();
            break;
        // A window mapped under the pointer, or the pointer passing from one of the show's
        // windows to another, may report motion without any; positions are compared on the
        // whole desktop by the host.
        case SDL_MOUSEMOTION: moved = moved || event.motion.xrel != 0 || event.motion.yrel != 0; break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (const uint8_t button = DriverButton(event.button.button))
                events_.Button(button, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: events_.ViewsChanged(); break;
        default: break;
        }
    }
    if (foreign_) FollowForeignWindow();
    if (displaysChanged && others_.Count() + 1 != static_cast<size_t>(std::max(1, SDL_GetNumVideoDisplays()))) {
        others_.Close();
        OpenOtherDisplays();
        events_.PointerSettling();
        events_.ViewsChanged();
    }
    keys_.Flush(keystrokes_);
    TakeKeystrokes();
    if (moved) events_.PointerMoved();
}

bool DesktopBackend::Pointer(int& x, int& y)
{
    if (!sdlStarted_) return false;
    SDL_GetGlobalMouseState(&x, &y);
    return true;
}

void DesktopBackend::Wait(uint64_t micros, bool awaitingKey)
{
    if (!sdlStarted_ || SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
    if (watch_) {
        // A signal's stop request wakes this wait through its descriptor.
        const bool withinFrame = !awaitingKey && micros <= FrameWaitMicros;
        quietAfterWait_ = !watch_->Wait(micros, StopRequestDescriptor(), !withinFrame);
        return;
    }
    micros = std::min(micros, LongestBlindWaitMicros);
    const uint64_t until = MonotonicMicros() + micros;
    // SDL waits in whole milliseconds: wait the whole ones for an event, then the rest.
    const auto waitMs = static_cast<int>(micros / 1000);
    if (waitMs > 0 && SDL_WaitEventTimeout(nullptr, waitMs) == 1) return;
    if (SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
    const uint64_t later = MonotonicMicros();
    if (later < until) std::this_thread::sleep_for(std::chrono::microseconds(until - later));
}

void DesktopBackend::Close()
{
    watch_.reset();
    sound_.Close();
    presenter_.reset();
    others_.Close();
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    placed_.reset();
    if (sdlStarted_) {
        SDL_Quit();
        sdlStarted_ = false;
    }
    foreign_.reset();
}

void DesktopBackend::EndProcess(int exitCode) { EndThisProcess(exitCode); }

}  // namespace host
