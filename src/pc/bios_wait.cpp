/*
 * Turns CX:DX into a deadline on the host's clock and idles until it passes, looping because input
 * can end an idle step early.
 */
#include "pc/bios_wait.h"

#include "pc/clock.h"

namespace pc {

void BiosWait::Service(Registers& r)
{
    if (r.ah() != 0x86) {
        r.SetCarry(true);
        r.SetAh(0x86);
        return;
    }
    const uint64_t micros = (static_cast<uint64_t>(r.cx) << 16) | r.dx;
    lastWaitMicros_ = micros;
    const uint64_t until = host_.NowMicros() + micros;
    while (host_.NowMicros() < until) clock_.IdleUntil(until, false);
    r.SetCarry(false);
}

}  // namespace pc
