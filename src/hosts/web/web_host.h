// The web host: the show in a browser page. It draws on the page's canvas, sounds the
// speaker with Web Audio and takes the page's keyboard and mouse input. The page has one
// thread: every wait of the PC yields to the browser here, in Sleep, and the program's
// nested loops resume when the wait ends.
//
// Time is the page's monotonic clock, or virtual for a reproducible run: then it moves
// only while the PC sleeps, straight to the wake time, as on the headless host, and the
// page yields to the browser now and then without letting that time count.
#pragma once

#include <cstdint>
#include <optional>

#include "host/host.h"
#include "hosts/common/frames_key.h"
#include "hosts/common/virtual_timeline.h"
#include "hosts/web/canvas_image.h"
#include "hosts/web/web_input.h"

namespace web {

struct WebConfig {
    bool virtualClock = false;
    std::optional<uint32_t> startCentis;  // time of day at start; none: the browser's
    // With the virtual clock: once this many frames have been shown the picture is held
    // and a space key ends the show, as the headless host's --frames does.
    std::optional<uint32_t> holdAfterFrames;
};

class WebHost final : public host::Host {
public:
    static constexpr uint64_t Never = host::VirtualTimeline::Never;

    WebHost(WebConfig config, host::HostFiles& files);

    uint64_t NowMicros() override;
    uint32_t TimeOfDayCentis() override;
    // Draws a shown frame or a change of the picture on the canvas; the picture stays as it
    // is once it is held.
    void Present(const host::Frame& shown, host::PresentReason reason) override;
    void Tone(uint32_t hz) override;
    bool PollEvent(host::InputEvent& event) override;
    // Returns at once when input is waiting. Real clock: yields until untilMicros or
    // input. Virtual clock: advances to untilMicros; a wait that only input can end
    // yields until input comes.
    void Sleep(uint64_t untilMicros, bool awaitingKey) override;
    host::HostFiles& Files() override { return files_; }
    // The speaker falls silent and the page learns the exit code.
    void Shutdown(int exitCode) override;
    // A page cannot end: the program stops for good, and the page stays as it is.
    [[noreturn]] void EndProcess(int exitCode) override;

private:
    void TakePageEvents();
    bool EventDue() { return timeline_.NextEventMicros() <= timeline_.NowMicros(); }

    WebConfig config_;
    host::HostFiles& files_;
    host::VirtualTimeline timeline_;
    host::FramesKey framesKey_;
    int pageSelects_ = 0;
    uint64_t pageStartMicros_;  // the page's clock at start
    uint64_t lastYieldMicros_;  // the page's clock at the last yield (virtual clock)
    bool held_ = false;         // the picture is held at the last frame of the run
    PageInput input_;
    CanvasImage image_;
};

}  // namespace web
