// The host's file system, as the emulated DOS uses it. An Env-like interface, so that
// tests can put a fault-injecting variant in its place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Errors in the DOS codes that the emulated DOS passes on.
enum class FileError : uint16_t {
    None = 0,
    FileNotFound = 2,
    PathNotFound = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidHandle = 6,
    SeekError = 25,
    WriteFault = 29,
    ReadFault = 30,
};

class HostFiles {
public:
    virtual ~HostFiles() = default;

    enum class Mode : uint8_t { Read, Write, ReadWrite };

    // Opens an existing file. On success returns a descriptor >= 0.
    virtual int Open(const std::string& path, Mode mode, FileError& error) = 0;
    // Creates a file or truncates an existing one, open for reading and writing.
    virtual int Create(const std::string& path, FileError& error) = 0;
    // Returns the bytes transferred, or -1 with error set.
    virtual int64_t Read(int fd, void* buffer, uint32_t count, FileError& error) = 0;
    virtual int64_t Write(int fd, const void* buffer, uint32_t count, FileError& error) = 0;
    // Moves to an absolute position; returns the new position or -1.
    virtual int64_t Seek(int fd, int64_t position, FileError& error) = 0;
    virtual int64_t Size(int fd, FileError& error) = 0;
    // Flushes the file's data to the disk.
    virtual FileError Commit(int fd) = 0;
    virtual FileError Close(int fd) = 0;
    virtual FileError Remove(const std::string& path) = 0;
    virtual FileError Rename(const std::string& from, const std::string& to) = 0;
    // The entries of a directory ("" = the current one), without "." and "..".
    // Empty when the directory cannot be read.
    virtual std::vector<std::string> List(const std::string& directory) = 0;

    // The standard streams of the process.
    virtual void WriteStdout(const void* bytes, uint32_t count) = 0;
    virtual void WriteStderr(const void* bytes, uint32_t count) = 0;
};

// The companion of a file that is replaced whole (the settings): the new content is written
// under this name beside the file, then renamed over it. A host that keeps the file in
// another folder keeps its companion there too.
inline std::string SaveCompanion(const std::string& path) { return path + ".tmp"; }

}  // namespace host
