/*
 * Reads a DOS file at 64-bit positions and in 32-bit lengths, on top of calls that take a signed
 * 32-bit position and a 16-bit count.
 */
#include "library/library_file.h"

#include <algorithm>
#include <limits>

#include "pc/pc.h"

namespace library {

int64_t DosByteSource::Size()
{
    // A failed query stores -1, which differs from the -2 of "not asked yet", so it is not
    // repeated.
    if (size_ == -2) size_ = DosFileSize(handle_);
    return size_;
}

uint32_t DosByteSource::ReadAt(int64_t position, void* buffer, uint32_t count)
{
    if (position < 0 || position > std::numeric_limits<int32_t>::max()) return 0;
    if (!DosSeek(handle_, static_cast<int32_t>(position))) return 0;
    uint32_t done = 0;
    while (done < count) {
        // 100,000 bytes arrive as 65,520 and then 34,480.
        const auto ask = static_cast<uint16_t>(std::min<uint32_t>(count - done, 0xFFF0));
        const uint16_t got = DosRead(handle_, static_cast<uint8_t*>(buffer) + done, ask);
        done += got;
        // A short read means the end of the file or a failure; the caller sees it as a smaller
        // total.
        if (got < ask) break;
    }
    return done;
}

}  // namespace library
