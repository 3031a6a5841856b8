#include "hosts/web/web_host.h"

#include "hosts/web/page_bridge.h"

namespace web {

namespace {

// With the virtual clock the page yields at least this often, so that it stays alive.
constexpr uint64_t YieldEveryMicros = 16'000;
constexpr double EarlyWakeMs = 2.0;

}  // namespace

WebHost::WebHost(WebConfig config, host::HostFiles& files)
    : config_(config),
      files_(files),
      framesKey_(config_.holdAfterFrames),
      pageStartMicros_(page::NowMicros()),
      lastYieldMicros_(pageStartMicros_),
      input_(pageStartMicros_)
{
    timeline_.SetStartTime(config_.startCentis ? *config_.startCentis : page::LocalTimeOfDayCentis());
    if (!config_.virtualClock) timeline_.FollowClock(&page::NowMicros);
    page::LayOut();
}

uint64_t WebHost::NowMicros() { return timeline_.NowMicros(); }

uint32_t WebHost::TimeOfDayCentis() { return timeline_.TimeOfDayCentis(); }

void WebHost::Tone(uint32_t hz) { page::Tone(hz); }

void WebHost::TakePageEvents()
{
    PageEvent event;
    while (page::NextEvent(event)) {
        if (event.kind == PageEvent::Kind::Settle) page::LayOut();  // the window's size may have changed
        if (const auto input = input_.Take(event)) timeline_.Queue(timeline_.NowMicros(), *input);
    }
    input_.Tick(page::NowMicros());
}

bool WebHost::PollEvent(host::InputEvent& event)
{
    TakePageEvents();
    return timeline_.Poll(event);
}

void WebHost::Sleep(uint64_t untilMicros, bool awaitingKey)
{
    TakePageEvents();
    if (EventDue()) return;
    if (!config_.virtualClock) {
        if (awaitingKey || untilMicros == Never) {
            page::WaitForInput();
        } else {
            // Browser timers fire a millisecond or two late: wake a little early and let the
            // last stretch pass in turns of the message loop, so a 33 ms frame stays 33 ms.
            const uint64_t now = timeline_.NowMicros();
            const double remainingMs = untilMicros > now ? static_cast<double>(untilMicros - now) / 1000.0 : 0.0;
            page::Wait(remainingMs > EarlyWakeMs ? remainingMs - EarlyWakeMs : 0.0);
        }
        return;
    }
    if (awaitingKey || untilMicros == Never) {
        // Nothing on the virtual clock can end this wait: the user's input will.
        page::WaitForInput();
        lastYieldMicros_ = page::NowMicros();
        return;
    }
    timeline_.Sleep(untilMicros, awaitingKey);
    const uint64_t pageNow = page::NowMicros();
    if (pageNow - lastYieldMicros_ >= YieldEveryMicros) {
        page::Wait(0);
        lastYieldMicros_ = page::NowMicros();
    }
}

void WebHost::Present(const host::Frame& shown, host::PresentReason reason)
{
    const bool shownFrame = reason == host::PresentReason::PageSelect;
    if (shownFrame) ++pageSelects_;
    if (held_ || reason == host::PresentReason::Snapshot) return;
    page::Draw(image_.Render(shown), shownFrame);
    if (shownFrame && config_.virtualClock && framesKey_.DueAt(pageSelects_)) {
        held_ = true;
        timeline_.Queue(timeline_.NowMicros(), host::FramesKey::Key);
    }
}

void WebHost::Shutdown(int exitCode)
{
    page::Tone(0);
    page::Ended(exitCode);
}

void WebHost::EndProcess(int) { page::Halt(); }

}  // namespace web
