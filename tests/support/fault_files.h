// A file system for tests that forwards every call to another one and fails the calls it
// is told to: the nth write, a commit, a rename, a create, or every write once a disk of
// a given room is full. A failed call reaches nothing underneath, except a close, which
// closes the descriptor whatever it reports.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "host/host_files.h"

namespace host {

class FaultFiles final : public HostFiles {
public:
    enum class Op : uint8_t { Open, Create, Read, Write, Seek, Size, Commit, Close, Remove, Rename };
    static constexpr int OpCount = 10;

    explicit FaultFiles(HostFiles& inner) : inner_(inner) {}

    // The nth call of op from now on (1 = the next one) fails with error; with sticky,
    // every call of op after it fails too. A later Fail for the same op replaces this one.
    void Fail(Op op, int nth, FileError error, bool sticky = false);

    // A disk with room for `bytes` more bytes: the write that crosses the limit writes what
    // still fits and returns that short count (shortWrite) or fails whole with error; every
    // write after it fails with error.
    void LimitSpace(uint64_t bytes, bool shortWrite = true, FileError error = FileError::WriteFault);

    // Removes every planned failure and the space limit; the counts stay.
    void Heal();

    // Calls of op so far, failed ones included.
    int Calls(Op op) const { return calls_[Index(op)]; }
    // Bytes that reached the file system underneath.
    uint64_t BytesWritten() const { return bytesWritten_; }

    int Open(const std::string& path, Mode mode, FileError& error) override;
    int Create(const std::string& path, FileError& error) override;
    int64_t Read(int fd, void* buffer, uint32_t count, FileError& error) override;
    int64_t Write(int fd, const void* buffer, uint32_t count, FileError& error) override;
    int64_t Seek(int fd, int64_t position, FileError& error) override;
    int64_t Size(int fd, FileError& error) override;
    FileError Commit(int fd) override;
    FileError Close(int fd) override;
    FileError Remove(const std::string& path) override;
    FileError Rename(const std::string& from, const std::string& to) override;
    std::vector<std::string> List(const std::string& directory) override { return inner_.List(directory); }
    void WriteStdout(const void* bytes, uint32_t count) override { inner_.WriteStdout(bytes, count); }
    void WriteStderr(const void* bytes, uint32_t count) override { inner_.WriteStderr(bytes, count); }

private:
    struct Plan {
        int countdown = 0;  // calls until the failure; 0 = none planned
        bool sticky = false;
        bool failing = false;  // a sticky failure has struck
        FileError error = FileError::None;
    };
    static int Index(Op op) { return static_cast<int>(op); }
    // Counts the call; returns the error it must fail with, or None.
    FileError Strikes(Op op);

    HostFiles& inner_;
    std::array<Plan, OpCount> plans_{};
    std::array<int, OpCount> calls_{};
    uint64_t room_ = std::numeric_limits<uint64_t>::max();
    bool shortWrite_ = true;
    bool full_ = false;
    FileError spaceError_ = FileError::WriteFault;
    uint64_t bytesWritten_ = 0;
};

}  // namespace host
