// Port numbers and register indices of the PC's hardware, as the program writes them.
#pragma once

#include <cstdint>

namespace Port {
inline constexpr uint16_t PicCommand = 0x20;  // 20h = non-specific end of interrupt
inline constexpr uint16_t PitChannel0 = 0x40;
inline constexpr uint16_t PitChannel2 = 0x42;
inline constexpr uint16_t PitControl = 0x43;
inline constexpr uint16_t SpeakerGate = 0x61;  // bit 0 channel-2 gate, bit 1 speaker data
inline constexpr uint16_t SeqIndex = 0x3C4;
inline constexpr uint16_t SeqData = 0x3C5;
inline constexpr uint16_t DacReadIndex = 0x3C7;
inline constexpr uint16_t DacWriteIndex = 0x3C8;
inline constexpr uint16_t DacData = 0x3C9;
inline constexpr uint16_t GcIndex = 0x3CE;
inline constexpr uint16_t GcData = 0x3CF;
inline constexpr uint16_t InputStatus1 = 0x3DA;  // bit 3 = vertical retrace
}  // namespace Port

namespace Seq {
inline constexpr uint8_t MapMask = 2;
}  // namespace Seq

namespace Gc {
inline constexpr uint8_t SetReset = 0;
inline constexpr uint8_t EnableSetReset = 1;
inline constexpr uint8_t ColorCompare = 2;
inline constexpr uint8_t DataRotate = 3;
inline constexpr uint8_t ReadMapSelect = 4;
inline constexpr uint8_t Mode = 5;
inline constexpr uint8_t Misc = 6;
inline constexpr uint8_t ColorDontCare = 7;
inline constexpr uint8_t BitMask = 8;
}  // namespace Gc

namespace Segment {
inline constexpr uint16_t Page0 = 0xA000;
inline constexpr uint16_t Page1 = 0xA800;
}  // namespace Segment

namespace Pit {
inline constexpr uint32_t InputHz = 1193182;
}  // namespace Pit
