/*
 * Composes the displayed picture from adapter and DAC state and hands it to the host.
 */
#include "pc/monitor.h"

namespace pc {

Monitor::Monitor(host::Host& host, const Ega& ega, const Dac& dac)
    : host_(host), ega_(ega), dac_(dac), shownDacWrites_(dac.DataWrites())
{}

host::Frame Monitor::Frame() const { return host::Frame(ega_.Planes(), start_, graphics_, dac_.Palette()); }

void Monitor::Present(host::PresentReason why)
{
    // Cleared before the host is called, so a change marked during that call is kept.
    changed_ = false;
    shownDacWrites_ = dac_.DataWrites();
    host_.Present(Frame(), why);
}

void Monitor::PresentIfChanged()
{
    if (Changed()) Present(host::PresentReason::Update);
}

void Monitor::Snapshot() const { host_.Present(Frame(), host::PresentReason::Snapshot); }

}  // namespace pc
