#include "host/web/web_host.h"

#include "host/web/page_bridge.h"

namespace web {

namespace {

// With the virtual clock the page yields at least this often, so that it stays alive.
constexpr uint64_t YieldEveryMicros = 16'000;
constexpr double EarlyWakeMs = 2.0;

host::InputEvent SpaceKey()
{
    host::InputEvent event;
    event.kind = host::InputEvent::Kind::Key;
    event.ascii = 0x20;
    event.scan = 0x39;
    return event;
}

}  // namespace

WebHost::WebHost(WebConfig config, host::HostFiles& files)
    : NullHost(files),
      config_(config),
      pageStartMicros_(page::NowMicros()),
      lastYieldMicros_(pageStartMicros_),
      input_(pageStartMicros_)
{
    SetStartTime(config_.startCentis ? *config_.startCentis : page::LocalTimeOfDayCentis());
}

void WebHost::UpdateClock()
{
    if (!config_.virtualClock) nowMicros_ = page::NowMicros() - pageStartMicros_;
}

uint64_t WebHost::NowMicros()
{
    UpdateClock();
    return nowMicros_;
}

uint32_t WebHost::TimeOfDayCentis()
{
    UpdateClock();
    return NullHost::TimeOfDayCentis();
}

void WebHost::Tone(uint32_t hz) { page::Tone(hz); }

void WebHost::TakePageEvents()
{
    PageEvent event;
    while (page::NextEvent(event)) {
        if (const auto input = input_.Take(event)) Queue(nowMicros_, *input);
    }
    input_.Tick(page::NowMicros());
}

bool WebHost::PollEvent(host::InputEvent& event)
{
    UpdateClock();
    TakePageEvents();
    return NullHost::PollEvent(event);
}

void WebHost::Sleep(uint64_t untilMicros, bool awaitingKey)
{
    UpdateClock();
    TakePageEvents();
    if (EventDue()) return;
    if (!config_.virtualClock) {
        if (awaitingKey || untilMicros == Never) {
            page::WaitForInput();
        } else {
            // Browser timers fire a millisecond or two late: wake a little early and let the
            // last stretch pass in turns of the message loop, so a 33 ms frame stays 33 ms.
            const double remainingMs =
                untilMicros > nowMicros_ ? static_cast<double>(untilMicros - nowMicros_) / 1000.0 : 0.0;
            page::Wait(remainingMs > EarlyWakeMs ? remainingMs - EarlyWakeMs : 0.0);
        }
        UpdateClock();
        return;
    }
    if (awaitingKey || untilMicros == Never) {
        // Nothing on the virtual clock can end this wait: the user's input will.
        page::WaitForInput();
        lastYieldMicros_ = page::NowMicros();
        return;
    }
    NullHost::Sleep(untilMicros, awaitingKey);
    const uint64_t pageNow = page::NowMicros();
    if (pageNow - lastYieldMicros_ >= YieldEveryMicros) {
        page::Wait(0);
        lastYieldMicros_ = page::NowMicros();
    }
}

void WebHost::OnPresent(const host::Frame& shown, host::PresentReason reason)
{
    if (held_ || reason == host::PresentReason::Snapshot) return;
    const bool shownFrame = reason == host::PresentReason::PageSelect;
    page::Draw(image_.Render(shown), shownFrame);
    if (shownFrame && config_.virtualClock && config_.holdAfterFrames &&
        static_cast<uint32_t>(PageSelects()) == *config_.holdAfterFrames) {
        held_ = true;
        Queue(nowMicros_, SpaceKey());
    }
}

void WebHost::Shutdown(int exitCode)
{
    NullHost::Shutdown(exitCode);
    page::Tone(0);
    page::Ended(exitCode);
}

}  // namespace web
