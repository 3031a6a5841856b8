#include "host/headless/headless_host.h"

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace host {

namespace {

constexpr uint64_t NanosPerMicro = 1000;
constexpr uint64_t NanosPerSecond = 1'000'000'000;
constexpr uint32_t CentisPerDay = 24u * 60 * 60 * 100;
// A sleep with nothing to wake it is cut into pieces of this length, so that the caller
// looks at its stop requests now and then even if no signal interrupts the sleep.
constexpr uint64_t LongestSleepMicros = 60'000'000;

uint64_t MonotonicNanos()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * NanosPerSecond + static_cast<uint64_t>(ts.tv_nsec);
}

InputEvent SpaceKey()
{
    InputEvent event;
    event.kind = InputEvent::Kind::Key;
    event.ascii = 0x20;
    event.scan = 0x39;
    return event;
}

}  // namespace

uint32_t LocalTimeOfDayCentis()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    const time_t seconds = now.tv_sec;
    if (!localtime_r(&seconds, &local)) return 0;
    const uint32_t centis = static_cast<uint32_t>(local.tm_hour * 360000 + local.tm_min * 6000 +
                                                  local.tm_sec * 100 + now.tv_nsec / 10'000'000);
    return centis % CentisPerDay;  // a leap second reads as the next day's first
}

HeadlessHost::HeadlessHost(HeadlessConfig config, HostFiles& files)
    : NullHost(files), config_(std::move(config))
{
    SetStartTime(config_.startCentis % CentisPerDay);
    if (!config_.recordDirectory.empty()) recorder_.emplace(config_.recordDirectory);
    terminate_ = [this](int exitCode) {
        Shutdown(exitCode);
        std::fflush(nullptr);
        std::exit(exitCode);
    };
    monotonicStartNanos_ = MonotonicNanos();
    ReleaseDueEvents();
}

void HeadlessHost::UpdateClock()
{
    if (config_.realtime) nowMicros_ = (MonotonicNanos() - monotonicStartNanos_) / NanosPerMicro;
}

uint64_t HeadlessHost::NowMicros()
{
    UpdateClock();
    return nowMicros_;
}

uint32_t HeadlessHost::TimeOfDayCentis()
{
    UpdateClock();
    return NullHost::TimeOfDayCentis();
}

bool HeadlessHost::PollEvent(InputEvent& event)
{
    UpdateClock();
    return NullHost::PollEvent(event);
}

void HeadlessHost::Sleep(uint64_t untilMicros, bool awaitingKey)
{
    if (!config_.realtime) {
        NullHost::Sleep(untilMicros, awaitingKey);
        return;
    }
    UpdateClock();
    const uint64_t next = NextEventMicros();
    if (next == Never && (awaitingKey || untilMicros == Never)) {
        // No scripted input is left, and no key can come from anywhere else.
        OnDeadEnd();
        return;
    }
    uint64_t wake = std::min(untilMicros, next);
    if (wake <= nowMicros_) return;
    wake = std::min(wake, nowMicros_ + LongestSleepMicros);
    const uint64_t wakeNanos = monotonicStartNanos_ + wake * NanosPerMicro;
    timespec at{};
    at.tv_sec = static_cast<time_t>(wakeNanos / NanosPerSecond);
    at.tv_nsec = static_cast<long>(wakeNanos % NanosPerSecond);
    // EINTR ends the sleep: the caller then sees a stop that a signal requested.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
    UpdateClock();
}

void HeadlessHost::Shutdown(int exitCode)
{
    // Every recorded file is complete and closed when its write returns; nothing is pending.
    NullHost::Shutdown(exitCode);
}

void HeadlessHost::OnPresent(const Frame& shown, PresentReason reason)
{
    std::string error;
    if (reason == PresentReason::PageSelect) {
        if (recorder_ && !recorder_->WriteFrame(shown, error)) Fail(HeadlessExit::RecordFailed, error);
        ReleaseDueEvents();
        if (config_.keyAfterFrames && static_cast<uint32_t>(PageSelects()) == *config_.keyAfterFrames) {
            UpdateClock();
            Queue(nowMicros_, SpaceKey());
        }
    } else if (reason == PresentReason::Snapshot) {
        if (recorder_ && !recorder_->WriteSnapshot(shown, error)) Fail(HeadlessExit::RecordFailed, error);
    }
}

void HeadlessHost::OnDeadEnd()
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
            if (static_cast<uint64_t>(PageSelects()) < scripted.at) break;
            UpdateClock();
            dueMicros = nowMicros_;
        }
        dueMicros = std::max(dueMicros, lastQueuedMicros_);
        lastQueuedMicros_ = dueMicros;
        Queue(dueMicros, scripted.event);
        ++nextScripted_;
    }
}

void HeadlessHost::Fail(int exitCode, const std::string& message)
{
    const std::string line = "tesserium: " + message + "\n";
    Files().WriteStderr(line.data(), static_cast<uint32_t>(line.size()));
    terminate_(exitCode);
}

}  // namespace host
