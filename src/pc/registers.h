// The register file that services take and return, and far procedures.
#pragma once

#include <cstdint>

struct Registers;

// A far code address: an interrupt handler, an exit procedure or a driver entry point.
// Two far procedures are the same address when function and context are the same.
struct FarProc {
    void (*function)(void* context, Registers& r) = nullptr;
    void* context = nullptr;

    explicit operator bool() const { return function != nullptr; }
    bool operator==(const FarProc&) const = default;
};

// The far procedure that calls Service, a member function void (Registers&), of object.
template <auto Service, class Object>
FarProc MemberProc(Object& object)
{
    const auto call = [](void* context, Registers& r) { (static_cast<Object*>(context)->*Service)(r); };
    return FarProc{call, &object};
}

namespace Flag {
inline constexpr uint16_t Carry = 0x0001;
inline constexpr uint16_t Zero = 0x0040;
inline constexpr uint16_t Interrupt = 0x0200;
}  // namespace Flag

struct Registers {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
    uint16_t flags = 0;
    // DS:DX or DS:SI as a pointer of the program (a buffer, a name, a parameter block).
    void* ptr = nullptr;
    // ES:DI as a pointer of the program (the second name of a rename).
    void* ptr2 = nullptr;
    // ES:BX or DS:DX when a service takes or returns a far code address.
    FarProc proc{};

    uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
    uint8_t al() const { return static_cast<uint8_t>(ax); }
    uint8_t bh() const { return static_cast<uint8_t>(bx >> 8); }
    uint8_t bl() const { return static_cast<uint8_t>(bx); }
    uint8_t ch() const { return static_cast<uint8_t>(cx >> 8); }
    uint8_t cl() const { return static_cast<uint8_t>(cx); }
    uint8_t dh() const { return static_cast<uint8_t>(dx >> 8); }
    uint8_t dl() const { return static_cast<uint8_t>(dx); }
    void SetAh(uint8_t v) { ax = static_cast<uint16_t>((ax & 0x00FF) | (v << 8)); }
    void SetAl(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00) | v); }
    void SetBh(uint8_t v) { bx = static_cast<uint16_t>((bx & 0x00FF) | (v << 8)); }
    void SetBl(uint8_t v) { bx = static_cast<uint16_t>((bx & 0xFF00) | v); }
    bool Carry() const { return (flags & Flag::Carry) != 0; }
    bool ZeroFlag() const { return (flags & Flag::Zero) != 0; }
    void SetCarry(bool on) { flags = on ? (flags | Flag::Carry) : (flags & ~Flag::Carry); }
    void SetZero(bool on) { flags = on ? (flags | Flag::Zero) : (flags & ~Flag::Zero); }
};
