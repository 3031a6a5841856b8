// The host of unit tests: no window or sound, on a virtual clock (virtual_timeline.h) with
// input queued by the test. It counts what the PC hands it, and its process end throws
// ProcessEnded, so that a test sees the exit code of an end instead of ending.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "host/host.h"
#include "hosts/common/virtual_timeline.h"
#include "hosts/posix/posix_files.h"

// What a test's process end throws.
struct ProcessEnded {
    int exitCode;
};

namespace host {

class NullHost : public Host {
public:
    static constexpr uint64_t Never = VirtualTimeline::Never;

    explicit NullHost(HostFiles& files = PosixFiles()) : files_(&files) {}

    uint64_t NowMicros() override { return timeline_.NowMicros(); }
    uint32_t TimeOfDayCentis() override { return timeline_.TimeOfDayCentis(); }
    void Present(const Frame& shown, PresentReason reason) override;
    void Tone(uint32_t hz) override { tones_.push_back(hz); }
    bool PollEvent(InputEvent& event) override { return timeline_.Poll(event); }
    // Advances the virtual clock; a sleep that nothing can end calls the dead end.
    void Sleep(uint64_t untilMicros, bool awaitingKey) override;
    HostFiles& Files() override { return *files_; }
    void Shutdown(int exitCode) override { shutdownCode_ = exitCode; }
    void EndProcess(int exitCode) override { throw ProcessEnded{exitCode}; }

    // Queues an event that becomes due at atMicros on the virtual clock.
    void Queue(uint64_t atMicros, const InputEvent& event) { timeline_.Queue(atMicros, event); }
    bool QueueEmpty() const { return timeline_.QueueEmpty(); }
    uint64_t NextEventMicros() const { return timeline_.NextEventMicros(); }
    // The file system for machines built after this call (a machine keeps the one it got).
    void SetFiles(HostFiles& files) { files_ = &files; }

    // The time of day at virtual time 0, in hundredths of a second since midnight.
    void SetStartTime(uint32_t centis) { timeline_.SetStartTime(centis); }
    void AdvanceMicros(uint64_t micros) { timeline_.Advance(micros); }

    // What a wait with nothing left to end it does: by default it returns (the caller
    // then sees no input); a fixture may throw.
    void SetDeadEnd(std::function<void()> deadEnd) { deadEnd_ = std::move(deadEnd); }

    int PageSelects() const { return pageSelects_; }
    int Updates() const { return updates_; }
    const std::vector<uint32_t>& Tones() const { return tones_; }
    int ShutdownCode() const { return shutdownCode_; }
    int SleepCalls() const { return sleepCalls_; }

private:
    HostFiles* files_;
    VirtualTimeline timeline_;
    std::function<void()> deadEnd_;
    std::vector<uint32_t> tones_;
    int pageSelects_ = 0;
    int updates_ = 0;
    int shutdownCode_ = -1;
    int sleepCalls_ = 0;
};

}  // namespace host
