/*
 * Puts a gate for planned failures in front of another HostFiles. The operations defined here
 * first ask Strikes, which counts the call and consults that operation's plan; an error ends the
 * call there, except in Close, and otherwise inner_ does the work. Writes pass a second gate, the
 * space limit held in room_ and full_. Planned failures come first, so a write they stop uses up
 * no room.
 */
#include "support/fault_files.h"

#include <algorithm>

namespace host {

void FaultFiles::Fail(Op op, int nth, FileError error, bool sticky)
{
    // A countdown of 0 means no plan, so an nth below 1 is raised to 1, the next call.
    plans_[Index(op)] = Plan{std::max(nth, 1), sticky, false, error};
}

void FaultFiles::LimitSpace(uint64_t bytes, bool shortWrite, FileError error)
{
    room_ = bytes;
    shortWrite_ = shortWrite;
    spaceError_ = error;
    full_ = false;
}

void FaultFiles::Heal()
{
    plans_ = {};
    room_ = std::numeric_limits<uint64_t>::max();
    full_ = false;
}

FileError FaultFiles::Strikes(Op op)
{
    ++calls_[Index(op)];
    Plan& plan = plans_[Index(op)];
    if (plan.failing) return plan.error;
    // With nth 2, the first call takes the countdown from 2 to 1 and passes; the second takes it
    // to 0 and fails. A one-shot plan then rests at 0 and lets later calls through, while a sticky
    // one sets failing.
    if (plan.countdown == 0 || --plan.countdown > 0) return FileError::None;
    plan.failing = plan.sticky;
    return plan.error;
}

int FaultFiles::Open(const std::string& path, Mode mode, FileError& error)
{
    error = Strikes(Op::Open);
    if (error != FileError::None) return -1;
    return inner_.Open(path, mode, error);
}

int FaultFiles::Create(const std::string& path, FileError& error)
{
    error = Strikes(Op::Create);
    if (error != FileError::None) return -1;
    return inner_.Create(path, error);
}

int64_t FaultFiles::Read(int fd, void* buffer, uint32_t count, FileError& error)
{
    error = Strikes(Op::Read);
    if (error != FileError::None) return -1;
    return inner_.Read(fd, buffer, count, error);
}

int64_t FaultFiles::Write(int fd, const void* buffer, uint32_t count, FileError& error)
{
    error = Strikes(Op::Write);
    if (error != FileError::None) return -1;
    uint32_t allowed = count;
    // An empty write goes through even when the disk is full.
    if (count > 0 && (full_ || count > room_)) {
        // With no room at all a short write would return 0 without an error, so it fails instead.
        // Once full_ is set, even a write that would fit in the remaining room fails.
        if (full_ || !shortWrite_ || room_ == 0) {
            full_ = true;
            error = spaceError_;
            return -1;
        }
        full_ = true;
        allowed = static_cast<uint32_t>(room_);
    }
    const int64_t written = inner_.Write(fd, buffer, allowed, error);
    if (written > 0) {
        bytesWritten_ += static_cast<uint64_t>(written);
        // The maximum means no limit and must stay untouched. Otherwise room shrinks by what
        // inner_ really wrote, which may be less than allowed.
        if (room_ != std::numeric_limits<uint64_t>::max()) room_ -= static_cast<uint64_t>(written);
    }
    return written;
}

int64_t FaultFiles::Seek(int fd, int64_t position, FileError& error)
{
    error = Strikes(Op::Seek);
    if (error != FileError::None) return -1;
    return inner_.Seek(fd, position, error);
}

int64_t FaultFiles::Size(int fd, FileError& error)
{
    error = Strikes(Op::Size);
    if (error != FileError::None) return -1;
    return inner_.Size(fd, error);
}

FileError FaultFiles::Commit(int fd)
{
    const FileError error = Strikes(Op::Commit);
    return error != FileError::None ? error : inner_.Commit(fd);
}

// A failed close still closes: the descriptor must not leak whatever is reported.
FileError FaultFiles::Close(int fd)
{
    const FileError error = Strikes(Op::Close);
    const FileError closed = inner_.Close(fd);
    return error != FileError::None ? error : closed;
}

FileError FaultFiles::Remove(const std::string& path)
{
    const FileError error = Strikes(Op::Remove);
    return error != FileError::None ? error : inner_.Remove(path);
}

FileError FaultFiles::Rename(const std::string& from, const std::string& to)
{
    const FileError error = Strikes(Op::Rename);
    return error != FileError::None ? error : inner_.Rename(from, to);
}

}  // namespace host
