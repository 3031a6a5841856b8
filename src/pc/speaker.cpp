/*
 * Turns gate-port writes and reloads of timer channel 2 into tone changes for the host.
 */
#include "pc/speaker.h"

#include "pc/io_bus.h"
#include "pc/pit.h"

namespace pc {

Speaker::Speaker(IoBus& bus, Pit& pit, host::Host& host) : pit_(pit), host_(host)
{
    bus.Claim<&Speaker::GateValue, &Speaker::WriteGate>(Port::SpeakerGate, *this);
    pit.WhenLoaded(2, [this] { UpdateTone(); });
}

void Speaker::WriteGate(uint8_t value)
{
    gate_ = value;
    UpdateTone();
}

void Speaker::UpdateTone()
{
    const bool sounding = (gate_ & 0x03) == 0x03;
    const uint32_t hz = sounding ? ::Pit::InputHz / pit_.Divisor(2) : 0;
    // Only a change reaches the host, so writing the same gate bits again sends nothing.
    if (hz != toneHz_) {
        toneHz_ = hz;
        host_.Tone(hz);
    }
}

}  // namespace pc
