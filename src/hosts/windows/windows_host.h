// The Win32 host: the windowed host (hosts/common/windowed_host.h) as a Windows screen
// saver, over the Win32 API alone.
//
// - Show (/s): a borderless topmost window on every monitor, the pointer hidden. Keys
//   (saver_keys.h), mouse buttons and real motion of the pointer reach the show, which
//   ends on them. PrintScreen opens the setup dialog.
// - Preview (/p): the show in a child of the settings page's preview window, without input;
//   when that window is destroyed the show ends.
// - Setup (/c): a window with the setup dialog open at once; once the dialog has closed
//   and the show goes on, the show ends.
//
// Each window is a view of its own (windows_view.h). Closing a window, the end of the
// session, a monitor powering off or the system suspending end the show as a key ends it.
// The speaker sounds through the wave output (wave_out.h), opened at start; where no device
// opens the show is silent.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_files.h"
#include "hosts/common/window_backend.h"
#include "hosts/common/windowed_host.h"
#include "hosts/windows/saver_keys.h"
#include "hosts/windows/saver_options.h"
#include "hosts/windows/wave_out.h"
#include "hosts/windows/windows_view.h"

namespace host {

struct WindowsConfig {
    SaverMode mode = SaverMode::Show;
    HWND window = nullptr;                   // Preview: the parent; Setup: the owner, or none
    std::optional<uint32_t> startCentis;     // the time of day at start; none: the local time
    std::optional<uint32_t> keyAfterFrames;  // a space key once this many frames were shown
    int setupWidth = 960;                    // Setup: the window's inside
    int setupHeight = 720;
};

// Opens the windows and, where one opens, the sound device, on files. Returns nullptr with
// a one-line error when no window can be made.
std::unique_ptr<WindowedHost> OpenWindowsHost(const WindowsConfig& config, HostFiles& files, std::string& error);

class WindowsBackend final : public WindowBackend {
public:
    WindowsBackend(const WindowsConfig& config, WindowEvents& events);
    ~WindowsBackend() override { Close(); }
    WindowsBackend(const WindowsBackend&) = delete;
    WindowsBackend& operator=(const WindowsBackend&) = delete;

    // Opens the windows. False with a one-line error.
    bool Open(std::string& error);

    uint64_t MonotonicMicros() override;
    uint32_t LocalTimeOfDayCentis() override;
    size_t ViewCount() const override { return views_.size(); }
    bool PresentView(size_t view, const IndexedFrame& frame, const FrameChanges& changes, bool whole,
                     std::string& error) override;
    void Pump(uint64_t nowMicros) override;
    bool Pointer(int& x, int& y) override;
    // The system's waits count whole milliseconds and end some hundreds of microseconds
    // late (under Wine above all); a wait rounded up would often miss the monitor's
    // retrace, a millisecond long. So the wait is rounded down, and the last stretch of
    // less than a millisecond yields the processor until the moment has come, or a message.
    void Wait(uint64_t micros, bool awaitingKey) override;
    SoundOutput& Sound() override { return sound_; }
    void Close() override;
    [[noreturn]] void EndProcess(int exitCode) override;

private:
    static constexpr int PrintScreenHotKey = 1;  // the id of the hot key that PrintScreen is

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool Input() const { return config_.mode != SaverMode::Preview; }
    HWND MakeWindow(DWORD style, DWORD exStyle, const RECT& place, HWND parent, std::string& error);
    bool OpenShow(std::string& error);
    bool OpenSetup(std::string& error);
    WindowsView* ViewOf(HWND window);
    void Key(UINT message, WPARAM wParam, LPARAM lParam);
    void Button(uint8_t button, bool down);

    WindowsConfig config_;
    WindowEvents& events_;
    LARGE_INTEGER frequency_{};
    bool timerPeriod_ = false;
    bool hotKey_ = false;
    bool cursorHidden_ = false;
    std::vector<std::unique_ptr<WindowsView>> views_;
    PrintScreenPress printScreen_;
    WaveOut sound_;
};

}  // namespace host
