/*
 * Passes file calls on to the inner files and calls the hook once there are changes to store.
 * Create and Write only mark the descriptor; Commit and Close clear the mark and call the hook if
 * there was one. Remove and Rename have no descriptor to mark and call it as soon as they succeed.
 */
#include "hosts/web/syncing_files.h"

namespace web {

using host::FileError;

int SyncingFiles::Create(const std::string& path, FileError& error)
{
    const int fd = inner_.Create(path, error);
    // Marked before any write, so that a new file left empty is stored too.
    if (fd >= 0) dirty_.insert(fd);
    return fd;
}

int64_t SyncingFiles::Write(int fd, const void* buffer, uint32_t count, FileError& error)
{
    const int64_t written = inner_.Write(fd, buffer, count, error);
    if (written > 0) dirty_.insert(fd);
    return written;
}

FileError SyncingFiles::Commit(int fd)
{
    const FileError error = inner_.Commit(fd);
    // erase returns how many marks it removed, so a descriptor without changes does not call the
    // hook.
    if (dirty_.erase(fd) > 0) changed_();
    return error;
}

// The descriptor is gone whatever the close reports, so its changes are kept either way.
FileError SyncingFiles::Close(int fd)
{
    const FileError error = inner_.Close(fd);
    if (dirty_.erase(fd) > 0) changed_();
    return error;
}

FileError SyncingFiles::Remove(const std::string& path)
{
    const FileError error = inner_.Remove(path);
    if (error == FileError::None) changed_();
    return error;
}

FileError SyncingFiles::Rename(const std::string& from, const std::string& to)
{
    const FileError error = inner_.Rename(from, to);
    if (error == FileError::None) changed_();
    return error;
}

}  // namespace web
