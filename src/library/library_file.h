// The library's file access through DOS (INT 21h): open for reading, seek, read, size,
// close, and the line written to standard output before a fatal end.
#pragma once

#include <cstdint>
#include <string>

#include "library/byte_source.h"

namespace library {

// Opens name for reading (AH=3Dh, AL=0); false when it does not open, for whatever reason.
bool DosOpenRead(const std::string& name, uint16_t& handle);
// Moves to position from the start of the file (AH=42h, AL=0); false when DOS refuses.
bool DosSeek(uint16_t handle, int32_t position);
// Reads up to count bytes (AH=3Fh); the number that arrived, 0 on failure.
uint16_t DosRead(uint16_t handle, void* buffer, uint16_t count);
// The file's size (a seek to its end, AL=2), or -1. Leaves the position at the end.
int64_t DosFileSize(uint16_t handle);
void DosClose(uint16_t handle);
// Writes text to standard output (handle 1).
void WriteStandardOutput(const std::string& text);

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
