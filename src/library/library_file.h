// The library's file access through DOS (INT 21h): open for reading, seek, read, size,
// close, and the line written to standard output before a fatal end.
#pragma once

#include <cstdint>
#include <string>

#include "library/byte_source.h"
#include "runtime/dos_calls.h"

namespace library {

// Opens name for reading (AH=3Dh, AL=0); false when it does not open, for whatever reason.
inline bool DosOpenRead(const std::string& name, uint16_t& handle) { return ::DosOpen(name, 0, handle) == 0; }
// Moves to position from the start of the file; false when DOS refuses.
inline bool DosSeek(uint16_t handle, int32_t position) { return ::DosSeek(handle, position) == 0; }
// Reads up to count bytes; the number that arrived, 0 on failure.
inline uint16_t DosRead(uint16_t handle, void* buffer, uint16_t count)
{
    uint16_t got = 0;
    ::DosRead(handle, buffer, count, got);
    return got;
}
// The file's size, or -1. Leaves the position at the end.
inline int64_t DosFileSize(uint16_t handle)
{
    int64_t size = -1;
    ::DosFileSize(handle, size);
    return size;
}
inline void DosClose(uint16_t handle) { ::DosClose(handle); }
using ::WriteStandardOutput;

// A file open through DOS, read at any position. Every read seeks first.
class DosByteSource final : public ByteSource {
public:
    explicit DosByteSource(uint16_t handle) : handle_(handle) {}
    int64_t Size() override;
    uint32_t ReadAt(int64_t position, void* buffer, uint32_t count) override;

private:
    uint16_t handle_;
    int64_t size_ = -2;  // not asked yet
};

}  // namespace library
