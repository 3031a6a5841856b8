// A host without a window or sound, on a virtual clock: time stands still except when
// the PC sleeps, which advances it straight to the wake time or the next queued event.
// Unit tests use it directly; the headless host builds on it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <vector>

#include "host/host.h"

namespace host {

class NullHost : public Host {
public:
    static constexpr uint64_t Never = std::numeric_limits<uint64_t>::max();

    explicit NullHost(HostFiles& files = PosixFiles()) : files_(&files) {}

    uint64_t NowMicros() override { return nowMicros_; }
    uint32_t TimeOfDayCentis() override;
    void Present(const Frame& shown, PresentReason reason) override;
    void Tone(uint32_t hz) override { tones_.push_back(hz); }
    bool PollEvent(InputEvent& event) override;
    void Sleep(uint64_t untilMicros, bool awaitingKey) override;
    HostFiles& Files() override { return *files_; }
    void Shutdown(int exitCode) override { shutdownCode_ = exitCode; }

    // Queues an event that becomes due at atMicros on the virtual clock.
    void Queue(uint64_t atMicros, const InputEvent& event);
    bool QueueEmpty() const { return queue_.empty(); }
    // When the first queued event becomes due, or Never when none is queued.
    uint64_t NextEventMicros() const { return queue_.empty() ? Never : queue_.front().atMicros; }
    // The file system for machines built after this call (a machine keeps the one it got).
    void SetFiles(HostFiles& files) { files_ = &files; }

    // The time of day at virtual time 0, in hundredths of a second since midnight.
    void SetStartTime(uint32_t centis) { startCentis_ = centis; }
    void AdvanceMicros(uint64_t micros) { nowMicros_ += micros; }

    // What a wait with nothing left to end it does: by default it returns (the caller
    // then sees no input); a fixture may throw, the headless host ends the process.
    void SetDeadEnd(std::function<void()> deadEnd) { deadEnd_ = std::move(deadEnd); }

    int PageSelects() const { return pageSelects_; }
    int Updates() const { return updates_; }
    const std::vector<uint32_t>& Tones() const { return tones_; }
    int ShutdownCode() const { return shutdownCode_; }
    int SleepCalls() const { return sleepCalls_; }

protected:
    // Called for every frame handed over; the headless host records and counts here.
    virtual void OnPresent(const Frame&, PresentReason) {}
    // Called when a sleep finds no queued event and no wake time: nothing can wake it.
    virtual void OnDeadEnd();

    uint64_t nowMicros_ = 0;

private:
    struct Timed {
        uint64_t atMicros;
        InputEvent event;
    };
    HostFiles* files_;
    std::deque<Timed> queue_;
    uint32_t startCentis_ = 12 * 360000;
    std::function<void()> deadEnd_;
    std::vector<uint32_t> tones_;
    int pageSelects_ = 0;
    int updates_ = 0;
    int shutdownCode_ = -1;
    int sleepCalls_ = 0;
};

}  // namespace host
