// The desktop host: the show full screen on every display (the host's own window on the
// one that holds the pointer, display_windows.h on the others), or in a resizable window,
// with keyboard, mouse and sound, on the real clock. It is the only part of the system
// that uses SDL. Under X it opens on the screen that DISPLAY names (x_screen_window.h).
//
// - Picture: the displayed page at 4:3, centred, presented only when the PC hands a frame
//   over and something in it changed; the pointer is hidden. Every window shows the same.
// - Focus: passing between the show's windows, or lost to another program, ends nothing.
// - Keyboard: BIOS keystrokes (key_translator.h); PrintScreen raises interrupt 05h. The
//   window grabs the keyboard while it has focus, so that a desktop's own binding of
//   PrintScreen does not take the key.
// - Mouse: presses at once, releases after a shortest hold (button_hold.h); motion
//   filtered (pointer_filter.h) by the pointer's place on the whole desktop, so that the
//   pointer passing into another of the show's windows is no movement; input from any of
//   the windows counts.
// - Closing the window or a quit request from the desktop: the host types Esc every 50 ms
//   until the program ends, so that it ends as a key ends it, through its normal shutdown.
// - Sound: the speaker's square wave, queued from the main thread; silent where no audio
//   device opens. The device opens at the first tone and closes after a second of
//   silence, so that a silent show runs no audio thread; in hack mode it never opens.
//
// - Hack mode (foreignWindow): the show is drawn into an existing X window, such as the
//   one a screen-saver daemon gives its hack. The daemon holds keyboard and mouse and ends
//   the hack itself, so no input reaches the show; the window's size is followed, and a
//   window that is destroyed ends the show as a closed window does.
// - Setup (setup): PrintScreen is pressed at once, so the setup dialog opens on the first
//   frame; once the dialog has closed and the show goes on, the host ends it as a closed
//   window does.
//
// Environment: TESSERIUM_RENDER=surface (SDL's window surface) or renderer forces the way
// the picture is drawn (by default a hardware-accelerated renderer where there is one, else
// shared memory: put through the host's own X connection, or on Wayland buffers on the
// window's own surface; else SDL's window surface).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"
#include "hosts/common/button_hold.h"
#include "hosts/common/input_pump.h"
#include "hosts/common/page_mirror.h"
#include "hosts/common/pointer_filter.h"
#include "hosts/common/setup_session.h"
#include "hosts/common/sound_clock.h"
#include "hosts/common/tone_synth.h"
#include "hosts/desktop/display_windows.h"
#include "hosts/desktop/foreign_window.h"
#include "hosts/desktop/key_translator.h"
#include "hosts/desktop/window_presenter.h"
#include "hosts/desktop/x_connection_watch.h"
#include "hosts/desktop/x_screen_window.h"
#include "hosts/posix/posix_files.h"

struct SDL_Window;

namespace host {

struct DesktopConfig {
    bool fullScreen = true;
    int windowWidth = 0;  // with fullScreen false; 0: as window_place.h places it
    int windowHeight = 0;
    std::optional<uint32_t> startCentis;         // the time of day at start; none: the local time
    std::optional<uint32_t> keyAfterFrames;      // a space key once this many frames were shown
    std::optional<unsigned long> foreignWindow;  // hack mode: this X window (0: the root window)
    bool setup = false;                          // the setup dialog at once, then the end
};

class DesktopHost : public Host {
public:
    // Opens the window. Returns nullptr with a one-line error when there is no display or
    // no window can be made.
    static std::unique_ptr<DesktopHost> Open(const DesktopConfig& config, std::string& error,
                                             HostFiles& files = PosixFiles());
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    uint64_t NowMicros() override;
    uint32_t TimeOfDayCentis() override;
    void Present(const Frame& shown, PresentReason reason) override;
    void Tone(uint32_t hz) override;
    bool PollEvent(InputEvent& event) override;
    // Waits until untilMicros or the next event: on the X or Wayland connection itself,
    // where a signal's stop request also ends the wait (a wait within a frame watches only
    // that request, and input is read after it), or elsewhere with SDL_WaitEventTimeout, at
    // most 100 ms at a time so that such a request is taken promptly.
    void Sleep(uint64_t untilMicros, bool awaitingKey) override;
    HostFiles& Files() override { return *files_; }
    // Closes the audio device and the window, and shuts SDL down. Safe to call twice.
    void Shutdown(int exitCode) override;
    void EndProcess(int exitCode) override;

    // How the picture is drawn: "x11-shm", "wayland", "surface" or the renderer's name.
    std::string PresenterName() const { return presenter_ ? presenter_->Name() : ""; }

private:
    DesktopHost(const DesktopConfig& config, HostFiles& files);
    bool OpenWindow(std::string& error);
    bool OpenAudio();
    void CloseAudio();
    void CloseAudioIfSilent(uint64_t now);
    bool OpenForeignWindow(std::string& error);
    bool MakePresenter(std::string& error);
    std::unique_ptr<WindowPresenter> MakePresenterFor(SDL_Window* window, std::string& why) const;
    void OpenOtherDisplays();
    void Pump();
    void FollowForeignWindow();
    void HandleWindowEvent(SDL_Window* window, uint8_t event);
    void Draw(const Frame& shown);
    void DrawHeldFrame(uint64_t now);
    void ShowFrame(bool all);
    void Wait(uint64_t untilMicros, bool awaitingKey);
    uint64_t SoundNow() { return soundClock_.Now(NowMicros()); }
    void FeedAudio(uint64_t soundMicros);
    void ReportOnce(bool& reported, const std::string& message);

    DesktopConfig config_;
    HostFiles* files_;
    std::chrono::steady_clock::time_point epoch_;
    bool sdlStarted_ = false;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<ForeignWindow> foreign_;        // hack mode: the window drawn into
    std::unique_ptr<XScreenWindow> xScreenWindow_;  // window_ is ours, on DISPLAY's X screen
    std::unique_ptr<WindowPresenter> presenter_;
    DisplayWindows others_;     // full screen: the windows on the other displays
    std::string render_;        // TESSERIUM_RENDER: "surface", "renderer" or "" to choose
    bool tryRenderer_ = false;  // choosing: a hardware renderer exists

    PageMirror mirror_;  // the picture on display
    FrameChanges changes_;
    std::optional<Frame> held_;  // handed over, not drawn yet
    uint64_t heldSinceMicros_ = 0;
    bool windowChanged_ = false;
    int pageSelects_ = 0;

    InputPump input_;                           // what the window system gave and the PC has not taken
    std::unique_ptr<XConnectionWatch> xWatch_;  // X or Wayland: SDL reads only when there is news
    uint64_t lastSdlPumpMicros_ = 0;
    uint64_t lastNewsMicros_ = 0;  // the X connection last had input
    bool quietAfterWait_ = false;  // the last wait ended with no input on the X connection
    KeyTranslator keys_;
    PointerFilter pointer_;
    ButtonHold buttons_;
    bool quitRequested_ = false;
    uint64_t nextQuitKeyMicros_ = 0;
    std::optional<SetupSession> setup_;  // setup: the dialog at once, then the end

    uint32_t audioDevice_ = 0;  // SDL_AudioDeviceID, 0: closed
    bool audioTried_ = false;   // no device opened when asked: the show stays silent
    uint64_t silentSinceMicros_ = 0;
    std::optional<ToneSynth> synth_;
    SoundClock soundClock_;  // where the samples are placed
    std::vector<int16_t> samples_;

    bool presentReported_ = false;
    bool audioReported_ = false;
};

}  // namespace host
