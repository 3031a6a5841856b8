/*
 * Tells whether a file goes on past its load image: it wraps an open descriptor as a ByteSource,
 * lets ImageLength read through it, and compares the result with the file's size.
 */
#include "carried_library.h"

#include "library/byte_source.h"
#include "library/image_length.h"

namespace {

// A file opened through the host's file system, read at any position.
class HostFileBytes final : public library::ByteSource {
public:
    HostFileBytes(host::HostFiles& files, int fd) : files_(files), fd_(fd) {}
    int64_t Size() override
    {
        host::FileError error = host::FileError::None;
        return files_.Size(fd_, error);
    }
    // Seeks first each time, so reads may come in any order; a failed seek or read gives 0 bytes.
    uint32_t ReadAt(int64_t position, void* buffer, uint32_t count) override
    {
        host::FileError error = host::FileError::None;
        if (files_.Seek(fd_, position, error) != position) return 0;
        const int64_t got = files_.Read(fd_, buffer, count, error);
        return got < 0 ? 0 : static_cast<uint32_t>(got);
    }

private:
    host::HostFiles& files_;
    int fd_;
};

}  // namespace

bool CarriesLibrary(const std::string& executablePath, host::HostFiles& files)
{
    host::FileError error = host::FileError::None;
    const int fd = files.Open(executablePath, host::HostFiles::Mode::Read, error);
    if (fd < 0) return false;
    HostFileBytes bytes(files, fd);
    // Strictly greater: with an image of 1000 bytes, a file of 1000 carries nothing and one of
    // 1001 does.
    const bool carries = bytes.Size() > library::ImageLength(bytes);
    files.Close(fd);
    return carries;
}
