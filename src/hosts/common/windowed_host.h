// The host of every platform with windows on the real clock, over a backend of platform
// primitives (window_backend.h). What it does between frames:
//
// - Picture: the page on display, mirrored as colour numbers (page_mirror.h), is put into
//   every view when the program selects a page, and then only where it changed. A change
//   between page selects (colours, the page on display) is held: it shows with the next
//   page select, which in the show follows within a frame, or once it has waited
//   HoldMicros. A view whose contents were lost is drawn whole at the next pump.
// - Input: keystrokes as the backend gives them; mouse presses at once and releases after a
//   shortest hold (button_hold.h); motion filtered by the pointer's place on the whole
//   desktop (pointer_filter.h), so that the pointer passing into another of the show's
//   views is no movement. The window system is read after every wait and otherwise at most
//   every InputPump::PumpMicros.
// - A quit request from the window system (a window closed, the session ending): the host
//   types Esc every QuitKeyMicros until the program ends, so that it ends as a key ends it,
//   through its normal shutdown.
// - --frames N: a space once N frames were shown (frames_key.h). Setup: PrintScreen is
//   pressed at once, and once the dialog has closed and the show goes on, the run ends as
//   at a quit request (setup_session.h).
// - Waits: until the PC's time, or earlier for what the host has due (a held picture, a
//   quit key, the pointer's baseline, a held release, sound to queue).
// - Sound: the speaker's square wave (tone_synth.h), rendered behind the clock on the
//   sound clock (sound_clock.h) with AudioLeadMicros of silence queued ahead of a tone.
//   The device opens at start, at the first tone (so that a silent show runs no audio
//   thread: it closes again after AudioHoldMicros of silence), or never.
// - Time of day: the local time, or a start time given and the time run since.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"
#include "hosts/common/button_hold.h"
#include "hosts/common/frame_changes.h"
#include "hosts/common/frames_key.h"
#include "hosts/common/input_pump.h"
#include "hosts/common/page_mirror.h"
#include "hosts/common/pointer_filter.h"
#include "hosts/common/setup_session.h"
#include "hosts/common/sound_clock.h"
#include "hosts/common/tone_synth.h"
#include "hosts/common/window_backend.h"

namespace host {

enum class SoundDevice : uint8_t {
    OnDemand,  // opens at the first tone, closes after a while of silence
    Always,    // opens at start, stays open
    None,      // never: nothing in the run can sound (another program's window)
};

struct WindowedConfig {
    std::optional<uint32_t> startCentis;     // the time of day at start; none: the local time
    std::optional<uint32_t> keyAfterFrames;  // a space key once this many frames were shown
    bool setup = false;                      // the setup dialog at once, then the end
    SoundDevice sound = SoundDevice::OnDemand;
};

class WindowedHost final : public Host, public WindowEvents {
public:
    static constexpr uint64_t HoldMicros = 12'000;          // a change without a page select waits this long
    static constexpr uint64_t QuitKeyMicros = 50'000;       // after a quit request, an Esc this often
    static constexpr uint64_t ToneWaitMicros = 10'000;      // while a tone sounds, samples follow this often
    static constexpr uint64_t AudioLeadMicros = 30'000;     // silence queued ahead of a tone
    static constexpr uint64_t AudioHoldMicros = 1'000'000;  // on demand: open this long after a tone
    static constexpr int16_t ToneAmplitude = 6'000;

    WindowedHost(const WindowedConfig& config, HostFiles& files);
    ~WindowedHost() override;
    WindowedHost(const WindowedHost&) = delete;
    WindowedHost& operator=(const WindowedHost&) = delete;

    // Runs on backend, whose views are open (it tells this host its events): the clock
    // starts now, and every view shows black until the first frame.
    void Start(std::unique_ptr<WindowBackend> backend);

    uint64_t NowMicros() override;
    uint32_t TimeOfDayCentis() override;
    void Present(const Frame& shown, PresentReason reason) override;
    void Tone(uint32_t hz) override;
    bool PollEvent(InputEvent& event) override;
    void Sleep(uint64_t untilMicros, bool awaitingKey) override;
    HostFiles& Files() override { return files_; }
    // Closes the sound device and the views. Safe to call twice.
    void Shutdown(int exitCode) override;
    void EndProcess(int exitCode) override;

    void Keystroke(const InputEvent& event) override { input_.Pending().push_back(event); }
    void Button(uint8_t button, bool down) override;
    void PointerMoved() override { moved_ = true; }
    void PointerSettling() override { pointer_.Restart(NowMicros()); }
    void ViewsChanged() override { viewsChanged_ = true; }
    void QuitRequested() override { quitRequested_ = true; }
    void Problem(const std::string& message) override { ReportOnce(pictureReported_, message); }

private:
    void Pump();
    void Wait(uint64_t untilMicros, bool awaitingKey);
    void Draw(const Frame& shown);
    void DrawHeldFrame(uint64_t now);
    void ShowWhole();
    bool OpenSound();
    void CloseSound();
    void CloseSoundIfSilent(uint64_t now);
    void FeedSound(uint64_t soundMicros);
    void QueueSound();
    uint64_t SoundNow() { return soundClock_.Now(NowMicros()); }
    void ReportOnce(bool& reported, const std::string& message);

    WindowedConfig config_;
    HostFiles& files_;
    std::unique_ptr<WindowBackend> backend_;
    bool closed_ = false;
    uint64_t epochMicros_ = 0;

    PageMirror mirror_;  // the picture on display
    FrameChanges changes_;
    std::optional<Frame> held_;  // handed over, not drawn yet
    uint64_t heldSinceMicros_ = 0;
    bool viewsChanged_ = false;
    int pageSelects_ = 0;
    FramesKey framesKey_;
    std::optional<SetupSession> setup_;

    InputPump input_;  // what the window system gave and the PC has not taken
    PointerFilter pointer_;
    ButtonHold buttons_;
    bool moved_ = false;  // the pointer reported motion since the last pump
    bool quitRequested_ = false;
    uint64_t nextQuitKeyMicros_ = 0;

    bool soundOpen_ = false;
    bool soundRefused_ = false;  // no device opened when asked: the show stays silent
    uint64_t silentSinceMicros_ = 0;
    std::optional<ToneSynth> synth_;
    SoundClock soundClock_;  // where the samples are placed
    std::vector<int16_t> samples_;

    bool pictureReported_ = false;
    bool soundReported_ = false;
};

}  // namespace host
