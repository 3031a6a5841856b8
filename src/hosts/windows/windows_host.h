// The Win32 host: the show as a Windows screen saver, on the real clock.
//
// - Show (/s): a borderless topmost window on every monitor, the pointer hidden. Keys
//   (saver_keys.h), mouse buttons (held for a shortest time, button_hold.h) and real
//   motion of the pointer (pointer_filter.h: the motion that Windows reports as the
//   windows appear, and small nudges, do not count) reach the show, which ends on them.
//   PrintScreen opens the setup dialog.
// - Preview (/p): the show in a child of the settings page's preview window, without input;
//   when that window is destroyed the show ends.
// - Setup (/c): a window with the setup dialog open at once (PrintScreen is pressed for
//   it); once the dialog has closed and the show goes on, the show ends.
//
// Every picture is the displayed page at 4:3, centred, black around it, scaled crisply
// (picture_scaler.h) into a DIB section and copied to the window. Closing a window, the end
// of the session, a request to stop, or a monitor powering off end the show as a key ends
// it: the host types Esc every 50 ms until the program has ended. The speaker sounds
// through waveOut; where no device opens the show is silent.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"
#include "hosts/common/button_hold.h"
#include "hosts/common/input_pump.h"
#include "hosts/common/page_mirror.h"
#include "hosts/common/picture_scaler.h"
#include "hosts/common/pointer_filter.h"
#include "hosts/common/setup_session.h"
#include "hosts/common/sound_clock.h"
#include "hosts/common/tone_synth.h"
#include "hosts/windows/saver_keys.h"
#include "hosts/windows/saver_options.h"

namespace host {

struct WindowsConfig {
    SaverMode mode = SaverMode::Show;
    HWND window = nullptr;                   // Preview: the parent; Setup: the owner, or none
    std::optional<uint32_t> startCentis;     // the time of day at start; none: the local time
    std::optional<uint32_t> keyAfterFrames;  // a space key once this many frames were shown
    int setupWidth = 960;                    // Setup: the window's inside
    int setupHeight = 720;
};

class WindowsHost final : public Host {
public:
    // Opens the windows and, where one opens, the sound device. Returns nullptr with a
    // one-line error when no window can be made.
    static std::unique_ptr<WindowsHost> Open(const WindowsConfig& config, HostFiles& files, std::string& error);
    ~WindowsHost() override;
    WindowsHost(const WindowsHost&) = delete;
    WindowsHost& operator=(const WindowsHost&) = delete;

    uint64_t NowMicros() override;
    uint32_t TimeOfDayCentis() override;
    void Present(const Frame& shown, PresentReason reason) override;
    void Tone(uint32_t hz) override;
    bool PollEvent(InputEvent& event) override;
    void Sleep(uint64_t untilMicros, bool awaitingKey) override;
    HostFiles& Files() override { return *files_; }
    // Closes the sound device and the windows. Safe to call twice.
    void Shutdown(int exitCode) override;
    void EndProcess(int exitCode) override;

    // A request to end the show from outside the message loop.
    void RequestQuit() { quitRequested_ = true; }

private:
    // One window the picture is shown in, with the picture's scaled copy.
    struct View {
        HWND window = nullptr;
        int width = 0;  // the window's inside
        int height = 0;
        PictureRect picture;
        PictureScaler scaler;
        HDC memory = nullptr;
        HBITMAP bitmap = nullptr;
        uint32_t* bits = nullptr;  // picture.width x picture.height, top row first
        bool whole = true;         // the next picture is drawn whole
    };
    struct Block;  // a buffer of samples queued on the sound device

    WindowsHost(const WindowsConfig& config, HostFiles& files);
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool OpenWindows(std::string& error);
    HWND MakeWindow(DWORD style, DWORD exStyle, const RECT& place, HWND parent, std::string& error);
    void OpenSound();
    void CloseSound();
    View* ViewOf(HWND window);
    void Resize(View& view, int width, int height);
    void Paint(View& view, HDC dc) const;
    void Draw(const Frame& shown);
    void DrawViews();
    void Pump();
    void Wait(uint64_t untilMicros, bool awaitingKey);
    void Button(InputEvent::Kind kind, uint8_t button, uint64_t now);
    void Queue(const int16_t* samples, size_t count);
    void ReclaimBlocks();
    void FeedSound(uint64_t soundMicros);
    uint64_t SoundNow() { return soundClock_.Now(NowMicros()); }

    WindowsConfig config_;
    HostFiles* files_;
    LARGE_INTEGER frequency_{};
    LARGE_INTEGER epoch_{};
    bool timerPeriod_ = false;
    bool hotKey_ = false;
    bool cursorHidden_ = false;
    std::vector<std::unique_ptr<View>> views_;

    PageMirror mirror_;
    FrameChanges changes_;       // since the views were last drawn
    FrameChanges frameChanges_;  // of the frame last mirrored
    bool drawn_ = false;         // the mirror holds a picture
    bool held_ = false;          // a change handed over and not drawn yet
    uint64_t heldSince_ = 0;     // when it was handed over
    int pageSelects_ = 0;

    InputPump input_;  // what the window system gave and the PC has not taken
    PrintScreenPress printScreen_;
    PointerFilter pointer_;
    ButtonHold buttons_;
    bool moved_ = false;  // the pointer reported motion since the last pump
    bool quitRequested_ = false;
    uint64_t nextQuitKeyMicros_ = 0;
    std::optional<SetupSession> setup_;

    HWAVEOUT sound_ = nullptr;
    std::optional<ToneSynth> synth_;
    SoundClock soundClock_;
    std::vector<int16_t> samples_;
    std::deque<std::unique_ptr<Block>> blocks_;
};

}  // namespace host
