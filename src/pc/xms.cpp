/*
 * Serves extended memory requests from a pool counted in kilobytes, with each block a zero-filled
 * vector in a map keyed by handle. Multiplex hands out Call as the entry point, and Call picks the
 * service by AH. Allocating lowers the free count and freeing raises it by the block's size, so
 * the two together stay constant. A refused request leaves the pool and the blocks as they were.
 */
#include "pc/xms.h"

#include <algorithm>
#include <cstring>

namespace pc {
namespace {

constexpr uint16_t Version = 0x0300;
constexpr size_t MaxHandles = 32;

void Refuse(Registers& r, uint8_t error)
{
    r.ax = 0;
    r.SetBl(error);
}

void Succeed(Registers& r)
{
    r.ax = 1;
    r.SetBl(0);
}

}  // namespace

void Xms::Multiplex(Registers& r)
{
    if (!installed_) return;
    if (r.ax == 0x4300) {
        r.SetAl(0x80);
    } else if (r.ax == 0x4310) {
        r.proc = MemberProc<&Xms::Call>(*this);
    }
}

void Xms::Call(Registers& r)
{
    switch (r.ah()) {
    case 0x00:
        r.ax = Version;
        r.bx = 0;  // driver revision
        r.dx = 0;  // no high memory area
        break;
    case 0x08: {
        // The result registers hold 16 bits, so a pool of 100000 KB is reported as 65535.
        const auto kb = static_cast<uint16_t>(std::min<uint32_t>(freeKb_, 0xFFFF));
        r.ax = kb;  // one pool, never fragmented: the largest block is all of it
        r.dx = kb;
        r.SetBl(0);
        break;
    }
    case 0x09: Allocate(r); break;
    case 0x0A: Free(r); break;
    case 0x0B: Move(r); break;
    default: Refuse(r, XmsError::NotImplemented); break;
    }
}

const std::vector<uint8_t>* Xms::Block(uint16_t handle) const
{
    const auto it = blocks_.find(handle);
    return it == blocks_.end() ? nullptr : &it->second;
}

void Xms::Allocate(Registers& r)
{
    const uint16_t kb = r.dx;
    if (kb > freeKb_) {
        Refuse(r, XmsError::OutOfMemory);
        return;
    }
    // A request for 0 KB passes the pool check and still uses up one of the handles.
    if (blocks_.size() >= MaxHandles) {
        Refuse(r, XmsError::OutOfHandles);
        return;
    }
    while (nextHandle_ == 0 || blocks_.count(nextHandle_) != 0) ++nextHandle_;
    // After 65535 the counter wraps to 0, which the loop above skips because handle 0 means
    // conventional memory in a move.
    const uint16_t handle = nextHandle_++;
    blocks_.emplace(handle, std::vector<uint8_t>(size_t{kb} * 1024, 0));
    freeKb_ -= kb;
    Succeed(r);
    r.dx = handle;
}

void Xms::Free(Registers& r)
{
    const auto it = blocks_.find(r.dx);
    if (it == blocks_.end()) {
        Refuse(r, XmsError::InvalidHandle);
        return;
    }
    // Block sizes are whole kilobytes, so the division gives back exactly what Allocate took.
    freeKb_ += static_cast<uint32_t>(it->second.size() / 1024);
    blocks_.erase(it);
    Succeed(r);
}

// Checks are made in the order the driver makes them: length, source, destination.
void Xms::Move(Registers& r)
{
    const auto* params = static_cast<const XmsMoveParams*>(r.ptr);
    if (params == nullptr) {
        Refuse(r, XmsError::InvalidSourceHandle);
        return;
    }
    const uint64_t length = params->length;
    if (length % 2 != 0) {
        Refuse(r, XmsError::InvalidLength);
        return;
    }
    // The bytes an end of the move addresses, or the error that refuses it.
    const auto locate = [this, length](uint16_t handle, uintptr_t offset, uint8_t badHandle, uint8_t badOffset,
                                       uint8_t*& at) -> uint8_t {
        if (handle == 0) {
            // The offset is itself the pointer here; null passes only when there is nothing to
            // move.
            at = reinterpret_cast<uint8_t*>(offset);
            return at == nullptr && length > 0 ? badOffset : 0;
        }
        const auto it = blocks_.find(handle);
        if (it == blocks_.end()) return badHandle;
        const uint64_t size = it->second.size();
        // Subtracting keeps the sum of offset and length from overflowing. With size 1024 and
        // offset 1022, length 4 exceeds the 2 bytes left and is refused.
        if (offset > size || length > size - offset) return badOffset;
        at = it->second.data() + offset;
        return 0;
    };
    uint8_t* source = nullptr;
    uint8_t* dest = nullptr;
    uint8_t error = locate(params->sourceHandle, params->sourceOffset, XmsError::InvalidSourceHandle,
                           XmsError::InvalidSourceOffset, source);
    if (error == 0) {
        error = locate(params->destHandle, params->destOffset, XmsError::InvalidDestHandle, XmsError::InvalidDestOffset,
                       dest);
    }
    if (error != 0) {
        Refuse(r, error);
        return;
    }
    // Both ends may overlap within one block, which memcpy would not allow.
    if (length > 0) std::memmove(dest, source, static_cast<size_t>(length));
    Succeed(r);
}

}  // namespace pc
