#include "hosts/headless/headless_host.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "hosts/common/error_line.h"
#include "hosts/posix/monotonic_clock.h"
#include "hosts/posix/process_guard.h"

namespace host {

namespace {

constexpr uint64_t NanosPerMicro = 1000;
constexpr uint64_t NanosPerSecond = 1'000'000'000;
// A sleep with nothing to wake it is cut into pieces of this length, so that the caller
// looks at its stop requests now and then even if no signal interrupts the sleep.
constexpr uint64_t LongestSleepMicros = 60'000'000;

}  // namespace

HeadlessHost::HeadlessHost(HeadlessConfig config, HostFiles& files)
    : config_(std::move(config)), files_(files), framesKey_(config_.keyAfterFrames)
{
    timeline_.SetStartTime(config_.startCentis % CentisPerDay);
    if (config_.realtime) timeline_.FollowClock(&MonotonicMicros);
    if (!config_.recordDirectory.empty()) recorder_.emplace(config_.recordDirectory);
    terminate_ = [this](int exitCode) {
        Shutdown(exitCode);
        EndProcess(exitCode);
    };
    ReleaseDueEvents();
}

uint64_t HeadlessHost::NowMicros() { return timeline_.NowMicros(); }

uint32_t HeadlessHost::TimeOfDayCentis() { return timeline_.TimeOfDayCentis(); }

bool HeadlessHost::PollEvent(InputEvent& event) { return timeline_.Poll(event); }

void HeadlessHost::Sleep(uint64_t untilMicros, bool awaitingKey)
{
    if (!config_.realtime) {
        if (!timeline_.Sleep(untilMicros, awaitingKey)) DeadEnd();
        return;
    }
    const uint64_t now = timeline_.NowMicros();
    const uint64_t next = timeline_.NextEventMicros();
    if (next == Never && (awaitingKey || untilMicros == Never)) {
        // No scripted input is left, and no key can come from anywhere else.
        DeadEnd();
        return;
    }
    uint64_t wake = std::min(untilMicros, next);
    if (wake <= now) return;
    wake = std::min(wake, now + LongestSleepMicros);
    const uint64_t wakeNanos = (timeline_.ClockOrigin() + wake) * NanosPerMicro;
    timespec at{};
    at.tv_sec = static_cast<time_t>(wakeNanos / NanosPerSecond);
    at.tv_nsec = static_cast<long>(wakeNanos % NanosPerSecond);
    // EINTR ends the sleep: the caller then sees a stop that a signal requested.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
}

bool HeadlessHost::OpenExports(std::string& error)
{
    return exports_.Open(
        config_.exports,
        [this](const std::string& text) { Files().WriteStderr(text.data(), static_cast<uint32_t>(text.size())); },
        error);
}

void HeadlessHost::Tone(uint32_t hz)
{
    if (exports_.Active()) exports_.Tone(NowMicros(), hz);
}

void HeadlessHost::Shutdown(int exitCode)
{
    if (!exports_.Active()) return;
    if (exitCode == HeadlessExit::RecordFailed) {
        exports_.Abandon();
        return;
    }
    std::string error;
    std::string note;
    const bool ended = exports_.Finish(NowMicros(), error, note);  // the progress line ends first
    for (const std::string& text : {note, ended ? std::string() : error}) {
        if (text.empty()) continue;
        const std::string line = ErrorLine(text);
        Files().WriteStderr(line.data(), static_cast<uint32_t>(line.size()));
    }
    exportsFailed_ = !ended;
}

void HeadlessHost::EndProcess(int exitCode) { EndThisProcess(exportsFailed_ ? HeadlessExit::RecordFailed : exitCode); }

void HeadlessHost::Present(const Frame& shown, PresentReason reason)
{
    std::string error;
    if (reason == PresentReason::PageSelect) {
        ++pageSelects_;
        if (recorder_ && !recorder_->WriteFrame(shown, error)) Fail(HeadlessExit::RecordFailed, error);
        if (exports_.Active() && !exports_.AddFrame(shown, NowMicros(), pageSelects_, error))
            Fail(HeadlessExit::RecordFailed, error);
        ReleaseDueEvents();
        if (framesKey_.DueAt(pageSelects_)) timeline_.Queue(timeline_.NowMicros(), FramesKey::Key);
    } else if (reason == PresentReason::Update) {
        // The picture on display changed between shown frames (the setup dialog): the
        // exports show it from the first shown frame on, as a monitor would.
        if (pageSelects_ > 0 && exports_.Active() && !exports_.AddFrame(shown, NowMicros(), pageSelects_, error))
            Fail(HeadlessExit::RecordFailed, error);
    } else if (reason == PresentReason::Snapshot) {
        if (recorder_ && !recorder_->WriteSnapshot(shown, error)) Fail(HeadlessExit::RecordFailed, error);
    }
}

void HeadlessHost::DeadEnd()
{
    Fail(HeadlessExit::DeadEnd,
         "the program waits for a key and no scripted input is left (a dead end); "
         "give it keys with --input FILE");
}

// Queues script events in file order: an event is queued when all before it are, at its
// own time or the one before it, whichever is later. A frame-timed event waits for its
// frame, and holds back every event after it.
void HeadlessHost::ReleaseDueEvents()
{
    while (nextScripted_ < config_.script.size()) {
        const ScriptEvent& scripted = config_.script[nextScripted_];
        uint64_t dueMicros = 0;
        if (scripted.basis == ScriptEvent::Basis::Millis) {
            dueMicros = scripted.at * 1000;
        } else {
            if (static_cast<uint64_t>(pageSelects_) < scripted.at) break;
            dueMicros = timeline_.NowMicros();
        }
        dueMicros = std::max(dueMicros, lastQueuedMicros_);
        lastQueuedMicros_ = dueMicros;
        timeline_.Queue(dueMicros, scripted.event);
        ++nextScripted_;
    }
}

void HeadlessHost::Fail(int exitCode, const std::string& message)
{
    exports_.EndProgress();
    const std::string line = ErrorLine(message);
    Files().WriteStderr(line.data(), static_cast<uint32_t>(line.size()));
    terminate_(exitCode);
}

}  // namespace host
