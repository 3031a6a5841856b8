/*
 * Carries port accesses to devices through a table of handlers, recording them while tracing is
 * on. Writes to the graphics controller can skip the table through direct_, which is set only
 * while tracing is off.
 */
#include "pc/io_bus.h"

namespace pc {

void IoBus::ClaimGraphicsController(Ega& ega)
{
    Claim<&Ega::GcIndexValue, &Ega::GcIndex>(Port::GcIndex, ega);
    Claim<&Ega::GcDataValue, &Ega::GcData>(Port::GcData, ega);
    graphics_ = &ega;
    // A claim made during a trace leaves the shortcut off; StopTrace sets it later.
    if (!tracing_) direct_ = graphics_;
}

void IoBus::TableOutB(uint16_t port, uint8_t value)
{
    if (tracing_) Trace(PortAccess::Kind::OutB, port, value);
    Write(port, value);
}

void IoBus::TableOutW(uint16_t port, uint16_t value)
{
    if (tracing_) Trace(PortAccess::Kind::OutW, port, value);
    Write(port, static_cast<uint8_t>(value));
    // A word to 2FFh puts its high byte on 300h, and one to FFFFh wraps to port 0.
    Write(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

void IoBus::Write(uint16_t port, uint8_t value)
{
    if (port >= PortCount) return;
    const PortHandler& handler = handlers_[port];
    if (handler.out != nullptr) handler.out(handler.device, value);
}

uint8_t IoBus::InB(uint16_t port)
{
    uint8_t value = 0xFF;
    if (port < PortCount) {
        const PortHandler& handler = handlers_[port];
        if (handler.in != nullptr) value = handler.in(handler.device);
    }
    // After the read: a read may deliver a timer interrupt whose handler makes accesses
    // of its own, and those come first.
    if (tracing_) Trace(PortAccess::Kind::InB, port, value);
    return value;
}

void IoBus::StartTrace()
{
    trace_.clear();
    tracing_ = true;
    // The inline OutB and OutW test this pointer, so null sends graphics controller writes through
    // the recording path too.
    direct_ = nullptr;
}

void IoBus::StopTrace()
{
    tracing_ = false;
    direct_ = graphics_;
}

void IoBus::Trace(PortAccess::Kind kind, uint16_t port, uint16_t value)
{
    trace_.push_back(PortAccess{kind, port, value});
}

}  // namespace pc
