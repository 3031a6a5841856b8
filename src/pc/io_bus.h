// The I/O bus: one table of port handlers that the devices claim their ports on, 8- and
// 16-bit writes and 8-bit reads, and the trace of every access while tracing is on.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "pc/ega.h"
#include "pc/ports.h"

namespace pc {

// One port access as the program made it (for tests that assert the order of writes).
struct PortAccess {
    enum class Kind : uint8_t { OutB, OutW, InB };
    Kind kind;
    uint16_t port;
    uint16_t value;
    bool operator==(const PortAccess&) const = default;
};

// What a device does when its port is read or written. Either function may be absent:
// a read then gives FFh, a write is dropped.
struct PortHandler {
    void* device = nullptr;
    uint8_t (*in)(void* device) = nullptr;
    void (*out)(void* device, uint8_t value) = nullptr;
};

class IoBus {
public:
    // The devices sit in ports 000h-3FFh; a port from 400h up has none.
    static constexpr uint16_t PortCount = 0x400;

    // Claims a port for device: In is the member function that answers a read
    // (uint8_t ()), Out the one that takes a write (void (uint8_t)); nullptr for none.
    // A port is claimed once.
    template <auto In, auto Out, class Device>
    void Claim(uint16_t port, Device& device)
    {
        PortHandler handler;
        handler.device = &device;
        if constexpr (!std::is_null_pointer_v<decltype(In)>) {
            handler.in = [](void* d) -> uint8_t { return (static_cast<Device*>(d)->*In)(); };
        }
        if constexpr (!std::is_null_pointer_v<decltype(Out)>) {
            handler.out = [](void* d, uint8_t value) { (static_cast<Device*>(d)->*Out)(value); };
        }
        Install(port, handler);
    }

    // Claims 3CEh-3CFh for the adapter's graphics controller. Drawing writes them for
    // every point, so while tracing is off the bus writes them straight to the adapter,
    // as the table's entries would, without the indirect call.
    void ClaimGraphicsController(Ega& ega);

    void OutB(uint16_t port, uint8_t value)
    {
        if (direct_ != nullptr && port == Port::GcIndex) {
            direct_->GcIndex(value);
        } else if (direct_ != nullptr && port == Port::GcData) {
            direct_->GcData(value);
        } else {
            TableOutB(port, value);
        }
    }
    // Two byte writes, traced as one access: the low byte to the port, the high byte to
    // the next (no device here takes a word whole).
    void OutW(uint16_t port, uint16_t value)
    {
        if (direct_ != nullptr && port == Port::GcIndex) {
            Ega& gc = *direct_;
            gc.GcIndex(static_cast<uint8_t>(value));
            gc.GcData(static_cast<uint8_t>(value >> 8));
        } else {
            TableOutW(port, value);
        }
    }
    // FFh where no device answers.
    uint8_t InB(uint16_t port);

    // Port trace: StartTrace empties it and records every access from then on, in the
    // order made, a read with the value it gave.
    void StartTrace();
    void StopTrace();
    bool Tracing() const { return tracing_; }
    const std::vector<PortAccess>& PortTrace() const { return trace_; }

private:
    // Traced, then through the table.
    void TableOutB(uint16_t port, uint8_t value);
    void TableOutW(uint16_t port, uint16_t value);
    void Write(uint16_t port, uint8_t value);
    void Install(uint16_t port, const PortHandler& handler)
    {
        assert(port < PortCount && handlers_[port].device == nullptr);
        handlers_[port] = handler;
    }
    void Trace(PortAccess::Kind kind, uint16_t port, uint16_t value);

    std::array<PortHandler, PortCount> handlers_{};
    Ega* graphics_ = nullptr;  // the claimant of 3CEh-3CFh, when one has claimed them
    Ega* direct_ = nullptr;    // graphics_ while tracing is off
    bool tracing_ = false;
    std::vector<PortAccess> trace_;
};

}  // namespace pc
