#include "pc/io_bus.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using pc::PortAccess;

// A register that keeps every byte written to it and reads back a fixed value.
struct Register {
    std::vector<uint8_t> written;
    uint8_t Read() const { return 0x5A; }
    void Write(uint8_t value) { written.push_back(value); }
};

TEST(IoBus, SplitsWordWritesAcrossPortsAndAnswersUnclaimedReadsWithFF)
{
    pc::IoBus bus;
    Register readWrite, writeOnly;
    bus.Claim<&Register::Read, &Register::Write>(0x300, readWrite);
    bus.Claim<nullptr, &Register::Write>(0x301, writeOnly);

    bus.OutW(0x300, 0x1234);  // each byte to the device of its own port
    bus.OutW(0x2FF, 0xABCD);  // the low byte finds no device, the high byte does
    bus.OutW(0x3FF, 0x7777);  // the high byte goes past the last port
    bus.OutB(0xFFFF, 0x01);
    EXPECT_EQ(readWrite.written, (std::vector<uint8_t>{0x34, 0xAB}));
    EXPECT_EQ(writeOnly.written, (std::vector<uint8_t>{0x12}));

    struct Case {
        uint16_t port;
        uint8_t value;
    };
    for (const Case c : {Case{0x300, 0x5A}, Case{0x301, 0xFF}, Case{0x302, 0xFF}, Case{0x3FF, 0xFF}, Case{0x400, 0xFF},
                         Case{0xFFFF, 0xFF}}) {
        SCOPED_TRACE(testing::Message() << std::hex << "port " << c.port);
        EXPECT_EQ(bus.InB(c.port), c.value);
    }
}

TEST(IoBus, TracesEveryAccessOnceWhileTracingIsOn)
{
    pc::IoBus bus;
    pc::Ega ega(bus);
    Register other;
    bus.Claim<&Register::Read, &Register::Write>(0x300, other);

    bus.OutB(0x300, 0x01);
    bus.StartTrace();
    bus.OutW(Port::GcIndex, 0x3C08);  // the graphics controller's writes are traced too
    bus.OutB(Port::GcData, 0x7E);
    bus.InB(0x300);
    bus.OutW(0x300, 0x0102);
    bus.StopTrace();
    bus.OutW(Port::GcIndex, 0x0F08);
    bus.OutB(0x300, 0x09);

    const std::vector<PortAccess> expected{{PortAccess::Kind::OutW, Port::GcIndex, 0x3C08},
                                           {PortAccess::Kind::OutB, Port::GcData, 0x7E},
                                           {PortAccess::Kind::InB, 0x300, 0x5A},
                                           {PortAccess::Kind::OutW, 0x300, 0x0102}};
    EXPECT_EQ(bus.PortTrace(), expected);
    EXPECT_EQ(other.written, (std::vector<uint8_t>{0x01, 0x02, 0x09}));
    EXPECT_EQ(ega.GcRegister(Gc::BitMask), 0x0F);
    EXPECT_EQ(bus.InB(Port::GcData), 0x0F);
}

}  // namespace
