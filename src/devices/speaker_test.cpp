/*
 * Checks the speaker code by the port accesses it makes and by the state in which the simulated
 * timer, gate and clock end up. Tests that look at the accesses start the trace just before the
 * first call.
 */
#include "devices/speaker.h"

#include <gtest/gtest.h>

#include "fixture/test_machine.h"

namespace {

using pc::PortAccess;
constexpr auto Out = PortAccess::Kind::OutB;
constexpr auto In = PortAccess::Kind::InB;

TEST(SpeakerTone, LowFrequenciesTouchNoPort)
{
    // 18 is the highest frequency turned away.
    for (const uint16_t hz : {0, 1, 18}) {
        SCOPED_TRACE(hz);
        TestMachine pc;
        pc.Machine().StartTrace();
        SpeakerTone(hz);
        EXPECT_TRUE(pc.PortTrace().empty());
        EXPECT_EQ(pc.Machine().ToneHz(), 0u);
    }
}

TEST(SpeakerTone, StartsTheToneWithTheDivisor)
{
    struct Case {
        uint16_t hz;
        uint16_t divisor;
    };
    // 19 and 65535 are the ends of the accepted range: 1193181 / 19 = 62799 is the largest divisor
    // and 1193181 / 65535 = 18 the smallest.
    for (const Case c : {Case{19, 62799}, Case{1000, 1193}, Case{65535, 18}}) {
        SCOPED_TRACE(c.hz);
        TestMachine pc;
        pc.Machine().StartTrace();
        SpeakerTone(c.hz);
        // The gate reads 0, so both bits are set and the control byte goes out ahead of the
        // divisor. 1193 is 0x04A9, sent as 0xA9 and then 0x04.
        const std::vector<PortAccess> expected{{In, Port::SpeakerGate, 0x00},
                                               {Out, Port::SpeakerGate, 0x03},
                                               {Out, Port::PitControl, 0xB6},
                                               {Out, Port::PitChannel2, static_cast<uint16_t>(c.divisor & 0xFF)},
                                               {Out, Port::PitChannel2, static_cast<uint16_t>(c.divisor >> 8)}};
        EXPECT_EQ(pc.PortTrace(), expected);
        EXPECT_EQ(pc.Machine().Timer().RawDivisor(2), c.divisor);
        EXPECT_EQ(pc.Machine().SpeakerGateValue() & 0x03, 0x03);
        EXPECT_NE(pc.Machine().ToneHz(), 0u);
    }
}

TEST(SpeakerTone, SecondToneOnlyReloadsTheDivisor)
{
    TestMachine pc;
    pc.Machine().StartTrace();
    SpeakerTone(1000);
    SpeakerTone(2000);
    int controlWrites = 0;
    // The second call finds the gate bits set and skips the control write, leaving one in the
    // whole trace.
    for (const PortAccess& a : pc.PortTrace()) controlWrites += a.port == Port::PitControl ? 1 : 0;
    EXPECT_EQ(controlWrites, 1);
    EXPECT_EQ(pc.Machine().Timer().RawDivisor(2), 596);
    EXPECT_EQ(pc.Machine().ToneHz(), Pit::InputHz / 596);
}

TEST(SpeakerOff, ClearsOnlyTheSpeakerBits)
{
    TestMachine pc;
    // The high bits are set beforehand to show that they survive both calls: 0xF0 | 0x03 = 0xF3,
    // and silencing gives 0xF0 again.
    OutB(Port::SpeakerGate, 0xF0);
    SpeakerTone(1000);
    EXPECT_EQ(pc.Machine().SpeakerGateValue(), 0xF3);
    SpeakerOff();
    EXPECT_EQ(pc.Machine().SpeakerGateValue(), 0xF0);
    EXPECT_EQ(pc.Machine().ToneHz(), 0u);
    EXPECT_EQ(pc.Host().Tones().back(), 0u);
}

TEST(BiosDelay, AsksTheBiosForMicroseconds)
{
    // 65 and 66 ms lie on either side of the 16-bit limit: 65000 microseconds fits DX alone, 66000
    // needs CX too.
    for (const uint16_t ms : {0, 5, 65, 66, 65535}) {
        SCOPED_TRACE(ms);
        TestMachine pc;
        BiosDelay(ms);
        EXPECT_EQ(pc.Machine().LastBiosWaitMicros(), ms * 1000ull);
        EXPECT_EQ(pc.Host().NowMicros(), ms * 1000ull);
    }
}

}  // namespace
