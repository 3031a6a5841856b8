// The headless host: no window and no sound. Time is virtual by default (it moves only
// while the PC sleeps, straight to the wake time or the next scripted event) or real
// (CLOCK_MONOTONIC, for measuring). Input comes from a script; shown frames and
// snapshots can be recorded as PNG files.
//
// Exit codes of its own, chosen outside those the program uses:
//   65  a dead end: the PC waits for a key and no scripted input is left
//   74  a frame or snapshot could not be written to the recording folder
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/headless/input_script.h"
#include "host/headless/png_recorder.h"
#include "host/null_host.h"

namespace host {

namespace HeadlessExit {
inline constexpr int DeadEnd = 65;
inline constexpr int RecordFailed = 74;
}  // namespace HeadlessExit

struct HeadlessConfig {
    bool realtime = false;                 // the real clock instead of the virtual one
    uint32_t startCentis = 0;              // time of day at start, hundredths since midnight
    std::optional<uint32_t> keyAfterFrames;  // a space key once this many frames were shown
    std::string recordDirectory;           // empty: no recording (it must exist and be writable)
    std::vector<ScriptEvent> script;       // in file order
};

// The host's local time of day now, in hundredths of a second since midnight.
uint32_t LocalTimeOfDayCentis();

class HeadlessHost : public NullHost {
public:
    explicit HeadlessHost(HeadlessConfig config, HostFiles& files = PosixFiles());

    // How the host ends the process after its one line on standard error: the machine's
    // Terminate, so that the exit chain runs. It is not expected to return; by default it
    // shuts the host down and exits.
    void SetTerminate(std::function<void(int exitCode)> terminate) { terminate_ = std::move(terminate); }

    uint64_t NowMicros() override;
    uint32_t TimeOfDayCentis() override;
    bool PollEvent(InputEvent& event) override;
    // Virtual clock: as the null host. Real clock: sleeps with clock_nanosleep until
    // untilMicros or the next scripted event; a signal ends the sleep early.
    void Sleep(uint64_t untilMicros, bool awaitingKey) override;
    void Shutdown(int exitCode) override;

    bool Realtime() const { return config_.realtime; }
    const PngRecorder* Recorder() const { return recorder_ ? &*recorder_ : nullptr; }

protected:
    // A page select counts a shown frame: it is recorded, frame-timed script events and
    // the --frames key become due. A snapshot is recorded when recording.
    void OnPresent(const Frame& shown, PresentReason reason) override;
    // One line on standard error, then the process ends with HeadlessExit::DeadEnd.
    void OnDeadEnd() override;

private:
    void UpdateClock();
    void ReleaseDueEvents();
    void Fail(int exitCode, const std::string& message);

    HeadlessConfig config_;
    std::optional<PngRecorder> recorder_;
    std::function<void(int)> terminate_;
    size_t nextScripted_ = 0;       // first script event not yet queued
    uint64_t lastQueuedMicros_ = 0; // keeps queued script events in file order
    uint64_t monotonicStartNanos_ = 0;
};

}  // namespace host
