// The headless host: no window and no sound. Time is virtual by default (it moves only
// while the PC sleeps, straight to the wake time or the next scripted event) or real
// (CLOCK_MONOTONIC, for measuring). Input comes from a script; shown frames and
// snapshots can be recorded as PNG files.
//
// Exit codes of its own, chosen outside those the program uses:
//   65  a dead end: the PC waits for a key and no scripted input is left
//   69  a video is asked for and FFmpeg's libraries cannot be loaded
//   74  a frame or snapshot could not be written to the recording folder, or the GIF or
//       the video could not be written
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"
#include "hosts/common/frames_key.h"
#include "hosts/common/virtual_timeline.h"
#include "hosts/headless/frame_exports.h"
#include "hosts/headless/input_script.h"
#include "hosts/headless/png_recorder.h"
#include "hosts/posix/posix_files.h"

namespace host {

namespace HeadlessExit {
inline constexpr int DeadEnd = 65;
inline constexpr int Unavailable = 69;
inline constexpr int RecordFailed = 74;
}  // namespace HeadlessExit

struct HeadlessConfig {
    bool realtime = false;                   // the real clock instead of the virtual one
    uint32_t startCentis = 0;                // time of day at start, hundredths since midnight
    std::optional<uint32_t> keyAfterFrames;  // a space key once this many frames were shown
    std::string recordDirectory;             // empty: no recording (it must exist and be writable)
    std::vector<ScriptEvent> script;         // in file order
    ExportConfig exports;                    // the GIF and the video of the run
};

class HeadlessHost : public Host {
public:
    static constexpr uint64_t Never = VirtualTimeline::Never;

    explicit HeadlessHost(HeadlessConfig config, HostFiles& files = PosixFiles());

    // How the host ends the process after its one line on standard error: the machine's
    // Terminate, so that the exit chain runs. It is not expected to return; by default it
    // shuts the host down and ends the process.
    void SetTerminate(std::function<void(int exitCode)> terminate) { terminate_ = std::move(terminate); }

    // Starts the GIF and the video that the configuration asks for, before the run.
    // Returns false with a one-line error; nothing is left behind then.
    bool OpenExports(std::string& error);

    uint64_t NowMicros() override;
    uint32_t TimeOfDayCentis() override;
    // A page select counts a shown frame: it is recorded, frame-timed script events and
    // the --frames key become due. A snapshot is recorded when recording.
    void Present(const Frame& shown, PresentReason reason) override;
    // The speaker's sound goes only into the video.
    void Tone(uint32_t hz) override;
    bool PollEvent(InputEvent& event) override;
    // Virtual clock: straight to the wake time or the next scripted event. Real clock:
    // sleeps with clock_nanosleep until then; a signal ends the sleep early. A wait that
    // nothing scripted can end is a dead end: one line on standard error, then the process
    // ends with HeadlessExit::DeadEnd.
    void Sleep(uint64_t untilMicros, bool awaitingKey) override;
    HostFiles& Files() override { return files_; }
    // Every recorded file is complete and closed when its write returns. The GIF and the
    // video are ended under their names, unless the run ends with HeadlessExit::RecordFailed:
    // they are removed then. One that cannot be ended is removed, with a line on standard
    // error, and the process then ends with HeadlessExit::RecordFailed.
    void Shutdown(int exitCode) override;
    // Standard streams flushed, the process ends.
    void EndProcess(int exitCode) override;

    bool Realtime() const { return config_.realtime; }
    const PngRecorder* Recorder() const { return recorder_ ? &*recorder_ : nullptr; }
    // Frames shown so far.
    int PageSelects() const { return pageSelects_; }

private:
    void ReleaseDueEvents();
    void DeadEnd();
    void Fail(int exitCode, const std::string& message);

    HeadlessConfig config_;
    HostFiles& files_;
    VirtualTimeline timeline_;
    FramesKey framesKey_;
    int pageSelects_ = 0;
    std::optional<PngRecorder> recorder_;
    FrameExports exports_;
    bool exportsFailed_ = false;  // ending the exports failed: the process ends with RecordFailed
    std::function<void(int)> terminate_;
    size_t nextScripted_ = 0;        // first script event not yet queued
    uint64_t lastQueuedMicros_ = 0;  // keeps queued script events in file order
};

}  // namespace host
