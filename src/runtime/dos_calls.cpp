/*
 * Wraps INT 21h in plain functions that fill a fresh register set, raise the interrupt and read
 * the answer back. The file functions go through Call, which turns the carry flag into an error
 * code; the two vector functions raise the interrupt themselves and report no error.
 */
#include "runtime/dos_calls.h"

#include <algorithm>

#include "host/host_files.h"
#include "pc/pc.h"

namespace {

// A failure that leaves AX at 0 becomes AccessDenied, since returning 0 would read as success.
uint16_t Call(Registers& r)
{
    Interrupt(0x21, r);
    return r.Carry() ? (r.ax != 0 ? r.ax : DosError::AccessDenied) : DosError::None;
}

void* NameArg(const std::string& name) { return const_cast<char*>(name.c_str()); }

}  // namespace

FarProc DosGetVector(uint8_t number)
{
    Registers r{};
    r.ax = static_cast<uint16_t>(0x3500 | number);
    Interrupt(0x21, r);
    return r.proc;
}

void DosSetVector(uint8_t number, FarProc handler)
{
    Registers r{};
    r.ax = static_cast<uint16_t>(0x2500 | number);
    r.proc = handler;
    Interrupt(0x21, r);
}

uint16_t DosOpen(const std::string& name, uint8_t accessMode, uint16_t& handle)
{
    Registers r{};
    r.ax = static_cast<uint16_t>(0x3D00 | accessMode);
    r.ptr = NameArg(name);
    const uint16_t error = Call(r);
    // On failure AX holds the error code, so the caller's handle is left unchanged.
    if (error == DosError::None) handle = r.ax;
    return error;
}

uint16_t DosCreate(const std::string& name, uint16_t& handle)
{
    Registers r{};
    r.ax = 0x3C00;
    r.cx = 0;  // normal attributes
    r.ptr = NameArg(name);
    const uint16_t error = Call(r);
    if (error == DosError::None) handle = r.ax;
    return error;
}

uint16_t DosRead(uint16_t handle, void* buffer, uint16_t count, uint16_t& got)
{
    Registers r{};
    r.ax = 0x3F00;
    r.bx = handle;
    r.cx = count;
    r.ptr = buffer;
    const uint16_t error = Call(r);
    // Capped at count, so the caller never sees more bytes reported than it asked for.
    got = error == DosError::None ? std::min(r.ax, count) : 0;
    return error;
}

uint16_t DosWrite(uint16_t handle, const void* buffer, uint16_t count, uint16_t& written)
{
    Registers r{};
    r.ax = 0x4000;
    r.bx = handle;
    r.cx = count;
    r.ptr = const_cast<void*>(buffer);
    const uint16_t error = Call(r);
    // A short write without carry still returns None, so callers must compare written with count.
    written = error == DosError::None ? r.ax : 0;
    return error;
}

uint16_t DosSeek(uint16_t handle, int32_t position)
{
    Registers r{};
    r.ax = 0x4200;
    r.bx = handle;
    // CX:DX takes the high and low words: position 0x12345 gives CX 1 and DX 0x2345.
    r.cx = static_cast<uint16_t>(static_cast<uint32_t>(position) >> 16);
    r.dx = static_cast<uint16_t>(position);
    return Call(r);
}

uint16_t DosFileSize(uint16_t handle, int64_t& size)
{
    Registers r{};
    r.ax = 0x4202;
    r.bx = handle;
    const uint16_t error = Call(r);
    // DX:AX is joined unsigned, so DX 0x8000 with AX 0 gives 2147483648, not a negative size.
    size = error == DosError::None ? static_cast<int64_t>(static_cast<uint32_t>(r.dx) << 16 | r.ax) : -1;
    return error;
}

uint16_t DosCommit(uint16_t handle)
{
    Registers r{};
    r.ax = 0x6800;
    r.bx = handle;
    return Call(r);
}

uint16_t DosClose(uint16_t handle)
{
    Registers r{};
    r.ax = 0x3E00;
    r.bx = handle;
    return Call(r);
}

uint16_t DosDelete(const std::string& name)
{
    Registers r{};
    r.ax = 0x4100;
    r.ptr = NameArg(name);
    return Call(r);
}

uint16_t DosRename(const std::string& from, const std::string& to)
{
    Registers r{};
    r.ax = 0x5600;
    r.ptr = NameArg(from);
    r.ptr2 = NameArg(to);
    return Call(r);
}

std::string SaveCompanionName(const std::string& name) { return host::SaveCompanion(name); }

void WriteStandardOutput(std::string_view text)
{
    while (!text.empty()) {
        uint16_t written = 0;
        // The count is 16 bits wide: 70000 bytes go out as 65535 and then 4465, if each write is
        // complete.
        const auto count = static_cast<uint16_t>(std::min<size_t>(text.size(), 0xFFFF));
        // Zero bytes written without an error would otherwise repeat this loop forever.
        if (DosWrite(1, text.data(), count, written) != DosError::None || written == 0) return;
        text.remove_prefix(written);
    }
}
