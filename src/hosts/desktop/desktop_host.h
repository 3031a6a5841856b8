// The desktop host: the windowed host (hosts/common/windowed_host.h) over SDL2, the only
// part of the system that uses SDL. The show runs full screen on every display (the host's
// own window on the one that holds the pointer, display_windows.h on the others), or in a
// resizable window, with keyboard, mouse and sound.
//
// - Picture: the pointer is hidden; every window shows the same picture, drawn the first
//   way of presenter_table.h that can be had. A window system's part (window_system.h),
//   when the entry point gives one for SDL's video driver, adds its own way of drawing,
//   a watch of its connection, the placing of windows and other programs' windows.
// - Focus: passing between the show's windows, or lost to another program, ends nothing.
// - Keyboard: BIOS keystrokes (key_translator.h); PrintScreen raises interrupt 05h. The
//   window grabs the keyboard while it has focus, so that a desktop's own binding of
//   PrintScreen does not take the key. Input from any of the windows counts.
// - Closing the window or a quit request from the desktop end the show as a key does.
// - Sound: SDL's audio device, opened at the first tone (sdl_sound.h); silent where none
//   opens.
// - Hack mode (foreignWindow): the show is drawn into an existing window, such as the one
//   a screen-saver daemon gives its hack. The daemon holds keyboard and mouse and ends the
//   hack itself, so no input reaches the show and no sound is made; the window's size is
//   followed, and a window that is destroyed ends the show as a closed window does.
// - Setup (setup): the setup dialog at once, in a window; the run ends once it has closed.
//
// Environment: TESSERIUM_RENDER names the way the picture is drawn (presenter_table.h).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/host_files.h"
#include "hosts/common/window_backend.h"
#include "hosts/common/windowed_host.h"
#include "hosts/desktop/display_windows.h"
#include "hosts/desktop/key_translator.h"
#include "hosts/desktop/presenter_table.h"
#include "hosts/desktop/sdl_sound.h"
#include "hosts/desktop/window_presenter.h"
#include "hosts/desktop/window_system.h"

struct SDL_Window;

namespace host {

struct DesktopConfig {
    bool fullScreen = true;
    int windowWidth = 0;  // with fullScreen false; 0: as window_place.h places it
    int windowHeight = 0;
    std::optional<uint32_t> startCentis;         // the time of day at start; none: the local time
    std::optional<uint32_t> keyAfterFrames;      // a space key once this many frames were shown
    std::optional<unsigned long> foreignWindow;  // hack mode: this window (0: the root window)
    bool setup = false;                          // the setup dialog at once, then the end
};

// The window system parts a build has, for the host to choose from.
using WindowSystems = std::span<const WindowSystem* const>;

// Opens the windows on files. Returns nullptr with a one-line error when there is no
// display or no window can be made.
std::unique_ptr<WindowedHost> OpenDesktopHost(const DesktopConfig& config, WindowSystems parts, HostFiles& files,
                                              std::string& error);

class DesktopBackend final : public WindowBackend {
public:
    DesktopBackend(const DesktopConfig& config, WindowSystems parts, WindowEvents& events);
    ~DesktopBackend() override { Close(); }
    DesktopBackend(const DesktopBackend&) = delete;
    DesktopBackend& operator=(const DesktopBackend&) = delete;

    // Starts SDL and opens the windows. False with a one-line error.
    bool Open(std::string& error);

    uint64_t MonotonicMicros() override;
    uint32_t LocalTimeOfDayCentis() override;
    size_t ViewCount() const override { return (presenter_ ? 1 : 0) + others_.Count(); }
    bool PresentView(size_t view, const IndexedFrame& frame, const FrameChanges& changes, bool whole,
                     std::string& error) override;
    void Pump(uint64_t nowMicros) override;
    bool Pointer(int& x, int& y) override;
    // On the window system's connection itself, where a signal's stop request also ends the
    // wait (a wait within a frame watches only that request, and input is read after it),
    // or elsewhere with SDL_WaitEventTimeout, at most LongestBlindWaitMicros at a time.
    void Wait(uint64_t micros, bool awaitingKey) override;
    SoundOutput& Sound() override { return sound_; }
    void Close() override;
    [[noreturn]] void EndProcess(int exitCode) override;

private:
    bool OpenOwnWindow(std::string& error);
    bool OpenForeignWindow(std::string& error);
    void ShowOwnWindow();
    bool MakePresenter(std::string& error);
    void OpenOtherDisplays();
    bool PumpDue(uint64_t now);
    void HandleWindowEvent(SDL_Window* window, uint8_t event);
    void FollowForeignWindow();
    void TakeKeystrokes();

    DesktopConfig config_;
    WindowSystems parts_;
    WindowEvents& events_;
    const WindowSystem* part_ = nullptr;  // the one for SDL's video driver
    bool sdlStarted_ = false;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<ForeignWindow> foreign_;  // hack mode: the window drawn into
    std::unique_ptr<PlacedWindow> placed_;    // window_ is the part's, placed where asked
    std::optional<PresenterTable> presenters_;
    std::unique_ptr<WindowPresenter> presenter_;
    DisplayWindows others_;  // full screen: the windows on the other displays

    std::unique_ptr<ConnectionWatch> watch_;  // SDL reads only when there is news
    uint64_t lastSdlPumpMicros_ = 0;
    uint64_t lastNewsMicros_ = 0;  // the connection last had input
    bool quietAfterWait_ = false;  // the last wait ended with no input on the connection
    KeyTranslator keys_;
    std::deque<InputEvent> keystrokes_;  // translated, for events_
    SdlSound sound_;
};

}  // namespace host
