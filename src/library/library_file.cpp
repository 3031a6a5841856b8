#include "library/library_file.h"

#include <algorithm>
#include <limits>

#include "pc/pc.h"

namespace library {

bool DosOpenRead(const std::string& name, uint16_t& handle)
{
    Registers r{};
    r.ax = 0x3D00;
    r.ptr = const_cast<char*>(name.c_str());
    Interrupt(0x21, r);
    if (r.Carry()) return false;
    handle = r.ax;
    return true;
}

bool DosSeek(uint16_t handle, int32_t position)
{
    Registers r{};
    r.ax = 0x4200;
    r.bx = handle;
    r.cx = static_cast<uint16_t>(static_cast<uint32_t>(position) >> 16);
    r.dx = static_cast<uint16_t>(position);
    Interrupt(0x21, r);
    return !r.Carry();
}

uint16_t DosRead(uint16_t handle, void* buffer, uint16_t count)
{
    Registers r{};
    r.ax = 0x3F00;
    r.bx = handle;
    r.cx = count;
    r.ptr = buffer;
    Interrupt(0x21, r);
    return r.Carry() ? 0 : r.ax;
}

int64_t DosFileSize(uint16_t handle)
{
    Registers r{};
    r.ax = 0x4202;
    r.bx = handle;
    Interrupt(0x21, r);
    if (r.Carry()) return -1;
    return static_cast<int64_t>(static_cast<uint32_t>(r.dx) << 16 | r.ax);
}

void DosClose(uint16_t handle)
{
    Registers r{};
    r.ax = 0x3E00;
    r.bx = handle;
    Interrupt(0x21, r);
}

void WriteStandardOutput(const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        Registers r{};
        r.ax = 0x4000;
        r.bx = 1;
        r.cx = static_cast<uint16_t>(std::min<size_t>(text.size() - done, 0xFFFF));
        r.ptr = const_cast<char*>(text.data() + done);
        Interrupt(0x21, r);
        if (r.Carry() || r.ax == 0) return;
        done += r.ax;
    }
}

int64_t DosByteSource::Size()
{
    if (size_ == -2) size_ = DosFileSize(handle_);
    return size_;
}

uint32_t DosByteSource::ReadAt(int64_t position, void* buffer, uint32_t count)
{
    if (position < 0 || position > std::numeric_limits<int32_t>::max()) return 0;
    if (!DosSeek(handle_, static_cast<int32_t>(position))) return 0;
    uint32_t done = 0;
    while (done < count) {
        const auto ask = static_cast<uint16_t>(std::min<uint32_t>(count - done, 0xFFF0));
        const uint16_t got = DosRead(handle_, static_cast<uint8_t*>(buffer) + done, ask);
        done += got;
        if (got < ask) break;
    }
    return done;
}

}  // namespace library
