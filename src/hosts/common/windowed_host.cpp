#include "hosts/common/windowed_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "hosts/common/error_line.h"

namespace host {

namespace {

InputEvent ButtonEvent(InputEvent::Kind kind, uint8_t button)
{
    InputEvent event;
    event.kind = kind;
    event.button = button;
    return event;
}

}  // namespace

WindowedHost::WindowedHost(const WindowedConfig& config, HostFiles& files)
    : config_(config), files_(files), framesKey_(config.keyAfterFrames)
{
    if (config_.setup) {
        setup_.emplace();
        input_.Pending().push_back(SetupSession::Press());
    }
}

WindowedHost::~WindowedHost() { Shutdown(0); }

void WindowedHost::Start(std::unique_ptr<WindowBackend> backend)
{
    backend_ = std::move(backend);
    ShowWhole();  // black until the first frame
    if (config_.sound == SoundDevice::Always) OpenSound();
    // The clock starts when the show can: the views are up and drawn, the sound is open.
    epochMicros_ = backend_->MonotonicMicros();
    pointer_.Restart(0);
}

uint64_t WindowedHost::NowMicros() { return backend_ ? backend_->MonotonicMicros() - epochMicros_ : 0; }

uint32_t WindowedHost::TimeOfDayCentis()
{
    if (config_.startCentis) return static_cast<uint32_t>((*config_.startCentis + NowMicros() / 10'000) % CentisPerDay);
    return backend_ ? backend_->LocalTimeOfDayCentis() : 0;
}

void WindowedHost::Present(const Frame& shown, PresentReason reason)
{
    if (reason == PresentReason::Snapshot || closed_) return;  // only a recording host writes snapshots
    FeedSound(SoundNow());
    if (reason == PresentReason::PageSelect) {
        ++pageSelects_;
        if (setup_ && setup_->FrameShown()) quitRequested_ = true;  // the dialog closed, the show goes on
        if (framesKey_.DueAt(pageSelects_)) input_.Pending().push_back(FramesKey::Key);
    }
    if (reason == PresentReason::Update) {
        // Held, for the page select that follows. The frame views the adapter's memory,
        // which lasts as long as the machine: drawn later, it shows the page as it is then,
        // in the colours handed over now.
        if (!held_) heldSinceMicros_ = NowMicros();
        held_.emplace(shown);
        if (NowMicros() - heldSinceMicros_ < HoldMicros) return;
    }
    held_.reset();
    Draw(shown);
}

void WindowedHost::Draw(const Frame& shown)
{
    mirror_.Update(shown, shown.ArgbPalette(), changes_);
    if (changes_.Empty() || !backend_) return;  // nothing visible changed
    const IndexedFrame frame{mirror_.Colours(), mirror_.Palette()};
    for (size_t view = 0; view < backend_->ViewCount(); ++view) {
        std::string error;
        if (!backend_->PresentView(view, frame, changes_, false, error)) {
            ReportOnce(pictureReported_, error);
            viewsChanged_ = true;  // the next pump draws everything again
        }
    }
}

void WindowedHost::DrawHeldFrame(uint64_t now)
{
    if (!held_ || now - heldSinceMicros_ < HoldMicros) return;
    const Frame frame = *held_;
    held_.reset();
    Draw(frame);
}

void WindowedHost::ShowWhole()
{
    if (!backend_ || closed_) return;
    changes_.AddAll();
    const IndexedFrame frame{mirror_.Colours(), mirror_.Palette()};
    for (size_t view = 0; view < backend_->ViewCount(); ++view) {
        std::string error;
        if (!backend_->PresentView(view, frame, changes_, true, error)) ReportOnce(pictureReported_, error);
    }
}

void WindowedHost::Button(uint8_t button, bool down)
{
    const uint64_t now = NowMicros();
    if (down ? buttons_.Press(button, now) : buttons_.Release(button, now)) {
        input_.Pending().push_back(ButtonEvent(down ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp, button));
    }
}

void WindowedHost::Pump()
{
    if (!backend_ || closed_) return;
    const uint64_t now = NowMicros();
    // Positions come from the window system's pointer on the whole desktop: a view's own
    // coordinates shift without any event when its window moves or goes full screen.
    int x = 0;
    int y = 0;
    if (const std::optional<uint64_t> due = pointer_.BaselineDueMicros(); due && now >= *due && backend_->Pointer(x, y))
        pointer_.TakeBaselineIfDue(now, x, y);
    backend_->Pump(now);
    for (const uint8_t button : buttons_.Due(now))
        input_.Pending().push_back(ButtonEvent(InputEvent::Kind::MouseUp, button));
    int dx = 0;
    int dy = 0;
    if (moved_ && backend_->Pointer(x, y) && pointer_.Moved(now, x, y, dx, dy)) {
        InputEvent motion;
        motion.kind = InputEvent::Kind::MouseMove;
        motion.dx = dx;
        motion.dy = dy;
        input_.Pending().push_back(motion);
    }
    moved_ = false;
    if (quitRequested_ && now >= nextQuitKeyMicros_) {
        input_.Pending().push_back(KeyEvent(0x1B, 0x01));
        nextQuitKeyMicros_ = now + QuitKeyMicros;
    }
    if (viewsChanged_) {
        viewsChanged_ = false;
        ShowWhole();
    }
    FeedSound(SoundNow());
    CloseSoundIfSilent(now);
}

bool WindowedHost::PollEvent(InputEvent& event)
{
    return input_.Next(
        event, [this] { return NowMicros(); }, [this] { Pump(); });
}

void WindowedHost::Sleep(uint64_t untilMicros, bool awaitingKey)
{
    const uint64_t began = NowMicros();
    Wait(untilMicros, awaitingKey);
    // A loaded machine may wake the process late: a tone still ends where the PC's wait did.
    soundClock_.WaitEnded(untilMicros, began, NowMicros());
}

void WindowedHost::Wait(uint64_t untilMicros, bool awaitingKey)
{
    if (setup_) setup_->Waited(awaitingKey);
    if (!backend_ || closed_ || !input_.Empty()) return;
    uint64_t now = NowMicros();
    CloseSoundIfSilent(now);
    DrawHeldFrame(now);
    if (held_) untilMicros = std::min(untilMicros, heldSinceMicros_ + HoldMicros);
    now = NowMicros();
    uint64_t wake = untilMicros;
    if (quitRequested_) wake = std::min(wake, nextQuitKeyMicros_);
    if (const std::optional<uint64_t> baseline = pointer_.BaselineDueMicros()) wake = std::min(wake, *baseline);
    if (const std::optional<uint64_t> release = buttons_.NextDueMicros()) wake = std::min(wake, *release);
    if (soundOpen_ && synth_->Busy()) {
        wake = std::min(wake, now + ToneWaitMicros);
    } else if (soundOpen_ && config_.sound == SoundDevice::OnDemand) {
        wake = std::min(wake, silentSinceMicros_ + AudioHoldMicros);
    }
    if (wake <= now) return;
    input_.WaitEnded();
    backend_->Wait(wake - now, awaitingKey);
}

void WindowedHost::Tone(uint32_t hz)
{
    if (config_.sound == SoundDevice::None || closed_) return;
    if (hz != 0 && !soundOpen_ && config_.sound == SoundDevice::OnDemand && !OpenSound()) return;
    if (!soundOpen_) return;
    const uint64_t at = SoundNow();
    FeedSound(at);
    const bool wasBusy = synth_->Busy();
    synth_->Change(at, hz);
    silentSinceMicros_ = NowMicros();
    if (!wasBusy && synth_->Busy()) QueueSound();
}

// A tone starts: keep some silence queued ahead of it, so that the samples rendered at each
// later call arrive before the device runs dry.
void WindowedHost::QueueSound()
{
    const size_t queued = backend_->Sound().Queued();
    const auto lead = static_cast<size_t>(static_cast<uint64_t>(synth_->SampleRate()) * AudioLeadMicros / 1'000'000);
    if (queued >= lead) return;
    samples_.assign(lead - queued, int16_t{0});
    std::string error;
    if (!backend_->Sound().Queue(samples_, error)) ReportOnce(soundReported_, error);
}

void WindowedHost::FeedSound(uint64_t soundMicros)
{
    if (!soundOpen_ || !synth_->Busy()) return;
    samples_.clear();
    synth_->Render(soundMicros, samples_);
    if (samples_.empty()) return;
    std::string error;
    if (!backend_->Sound().Queue(samples_, error)) ReportOnce(soundReported_, error);
    if (!synth_->Busy()) silentSinceMicros_ = NowMicros();
}

bool WindowedHost::OpenSound()
{
    // No sound device is no error: the show runs silently and says nothing. Without a
    // device now there is none later: it is not asked for again.
    if (soundOpen_ || soundRefused_ || !backend_) return soundOpen_;
    const int rate = backend_->Sound().Open();
    if (rate <= 0) {
        soundRefused_ = true;
        return false;
    }
    if (!synth_ || synth_->SampleRate() != rate) synth_.emplace(rate, ToneAmplitude);
    soundOpen_ = true;
    silentSinceMicros_ = NowMicros();
    return true;
}

void WindowedHost::CloseSound()
{
    if (!soundOpen_) return;
    backend_->Sound().Close();
    soundOpen_ = false;
}

void WindowedHost::CloseSoundIfSilent(uint64_t now)
{
    if (config_.sound != SoundDevice::OnDemand || !soundOpen_ || synth_->Busy()) return;
    if (now >= silentSinceMicros_ + AudioHoldMicros) CloseSound();
}

void WindowedHost::Shutdown(int /*exitCode*/)
{
    if (closed_ || !backend_) return;
    CloseSound();
    synth_.reset();
    backend_->Close();
    closed_ = true;
}

void WindowedHost::EndProcess(int exitCode)
{
    if (backend_) backend_->EndProcess(exitCode);
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

void WindowedHost::ReportOnce(bool& reported, const std::string& message)
{
    if (reported) return;
    reported = true;
    const std::string line = ErrorLine(message);
    files_.WriteStderr(line.data(), static_cast<uint32_t>(line.size()));
}

}  // namespace host
