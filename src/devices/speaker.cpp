/*
 * Sounds the speaker by loading timer channel 2 and setting the two low bits of port 61h, and
 * waits through INT 15h. Whether a tone is already on is read back from the port.
 */
#include "devices/speaker.h"

#include "pc/pc.h"

namespace {

constexpr uint32_t TimerInputHz = 1193181;
constexpr uint8_t SpeakerBits = 0x03;     // port 61h: channel-2 gate, speaker data
constexpr uint8_t Channel2Square = 0xB6;  // channel 2, low then high byte, mode 3, binary

}  // namespace

void SpeakerTone(uint16_t frequencyHz)
{
    // 1193181 / 18 = 66287 exceeds 65535, while 1193181 / 19 = 62799 fits; this also keeps 0 out
    // of the division.
    if (frequencyHz <= 18) return;
    const auto divisor = static_cast<uint16_t>(TimerInputHz / frequencyHz);
    const uint8_t gate = InB(Port::SpeakerGate);
    if ((gate & SpeakerBits) == 0) {
        OutB(Port::SpeakerGate, gate | SpeakerBits);
        OutB(Port::PitControl, Channel2Square);
    }
    OutB(Port::PitChannel2, static_cast<uint8_t>(divisor));
    OutB(Port::PitChannel2, static_cast<uint8_t>(divisor >> 8));
}

void SpeakerOff()
{
    const uint8_t gate = InB(Port::SpeakerGate);
    OutB(Port::SpeakerGate, gate & ~SpeakerBits);
}

void BiosDelay(uint16_t milliseconds)
{
    // 66 ms is 66000 microseconds, passed as CX = 1 and DX = 464.
    const uint32_t micros = milliseconds * 1000u;
    Registers r{};
    r.ax = 0x8600;
    r.cx = static_cast<uint16_t>(micros >> 16);
    r.dx = static_cast<uint16_t>(micros);
    Interrupt(0x15, r);
}
