#include "hosts/posix/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "hosts/posix/file_replacement.h"

namespace host {
namespace {

bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The directory that holds path: "" for a bare name (the current directory).
std::string Parent(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// ENOENT is "file not found" when the directory exists and "path not found" when a
// directory on the way is missing.
FileError Missing(const std::string& path)
{
    const std::string parent = Parent(path);
    if (parent.empty() || IsDirectory(parent)) return FileError::FileNotFound;
    return FileError::PathNotFound;
}

FileError NameError(int error, const std::string& path)
{
    switch (error) {
    case ENOENT: return Missing(path);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return FileError::PathNotFound;
    case EMFILE:
    case ENFILE: return FileError::TooManyOpenFiles;
    case EBADF: return FileError::InvalidHandle;
    default: return FileError::AccessDenied;  // EACCES, EPERM, EROFS, EISDIR, ETXTBSY, ...
    }
}

FileError WriteError(int error) { return error == EBADF ? FileError::InvalidHandle : FileError::WriteFault; }

FileError ReadError(int error)
{
    if (error == EBADF) return FileError::InvalidHandle;
    if (error == EISDIR) return FileError::AccessDenied;
    return FileError::ReadFault;
}

void WriteAll(int fd, const void* bytes, uint32_t count)
{
    const auto* at = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t n = ::write(fd, at, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        at += n;
        count -= static_cast<uint32_t>(n);
    }
}

class Posix final : public HostFiles {
public:
    int Open(const std::string& path, Mode mode, FileError& error) override
    {
        int flags = O_RDONLY;
        if (mode == Mode::Write) flags = O_WRONLY;
        if (mode == Mode::ReadWrite) flags = O_RDWR;
        return OpenChecked(path, flags, error);
    }

    // Always a fresh file (file_replacement.h): what stood at the name is replaced, never
    // written through.
    int Create(const std::string& path, FileError& error) override
    {
        error = FileError::None;
        const std::optional<std::string> place = CompanionPlace(path);
        if (!place) {
            error = FileError::PathNotFound;
            return -1;
        }
        const int fd = CreateFresh(*place, O_RDWR);
        if (fd < 0) error = NameError(errno, *place);
        return fd;
    }

    // Fills the whole count unless the file ends; an error after some bytes returns them.
    int64_t Read(int fd, void* buffer, uint32_t count, FileError& error) override
    {
        error = FileError::None;
        auto* at = static_cast<char*>(buffer);
        uint32_t done = 0;
        while (done < count) {
            const ssize_t n = ::read(fd, at + done, count - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                if (done > 0) break;
                error = ReadError(errno);
                return -1;
            }
            if (n == 0) break;
            done += static_cast<uint32_t>(n);
        }
        return done;
    }

    // A disk that fills part-way gives the bytes that fitted, as a short count.
    int64_t Write(int fd, const void* buffer, uint32_t count, FileError& error) override
    {
        error = FileError::None;
        const auto* at = static_cast<const char*>(buffer);
        uint32_t done = 0;
        while (done < count) {
            const ssize_t n = ::write(fd, at + done, count - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                if (done > 0) break;
                error = WriteError(errno);
                return -1;
            }
            if (n == 0) break;
            done += static_cast<uint32_t>(n);
        }
        return done;
    }

    int64_t Seek(int fd, int64_t position, FileError& error) override
    {
        error = FileError::None;
        const off_t at = ::lseek(fd, static_cast<off_t>(position), SEEK_SET);
        if (at < 0) {
            error = errno == EBADF ? FileError::InvalidHandle : FileError::SeekError;
            return -1;
        }
        return at;
    }

    int64_t Size(int fd, FileError& error) override
    {
        error = FileError::None;
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            error = errno == EBADF ? FileError::InvalidHandle : FileError::ReadFault;
            return -1;
        }
        return st.st_size;
    }

    FileError Commit(int fd) override
    {
        while (::fsync(fd) != 0) {
            if (errno == EINTR) continue;
            if (errno == EINVAL || errno == EROFS) return FileError::None;  // nothing to flush
            return WriteError(errno);
        }
        return FileError::None;
    }

    // close is never retried: the descriptor is gone whatever it reports.
    FileError Close(int fd) override
    {
        if (::close(fd) == 0 || errno == EINTR) return FileError::None;
        return WriteError(errno);
    }

    // A companion of a linked file is removed where Create made it.
    FileError Remove(const std::string& path) override
    {
        const std::optional<std::string> place = CompanionPlace(path);
        if (!place) return FileError::PathNotFound;
        if (::unlink(place->c_str()) == 0) return FileError::None;
        return NameError(errno, *place);
    }

    // Onto a link: onto where it finally points, the link kept.
    FileError Rename(const std::string& fromName, const std::string& toName) override
    {
        const std::optional<std::string> fromPlace = CompanionPlace(fromName);
        const std::optional<std::string> toPlace = ReplacementPlace(toName);
        if (!fromPlace || !toPlace) return FileError::PathNotFound;
        const std::string& from = *fromPlace;
        const std::string& to = *toPlace;
        if (::rename(from.c_str(), to.c_str()) == 0) return FileError::None;
        const int error = errno;
        if (error == ENOENT) {
            struct stat st {};
            if (::lstat(from.c_str(), &st) != 0) return Missing(from);
            return FileError::PathNotFound;  // the new name's directory is missing
        }
        return NameError(error, from);
    }

    std::vector<std::string> List(const std::string& directory) override
    {
        std::vector<std::string> names;
        DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
        if (dir == nullptr) return names;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
        return names;
    }

    void WriteStdout(const void* bytes, uint32_t count) override { WriteAll(1, bytes, count); }
    void WriteStderr(const void* bytes, uint32_t count) override { WriteAll(2, bytes, count); }

private:
    // Opened without blocking, so that a FIFO in a file's place cannot hang the open. Only
    // a regular file is a file: a directory is refused, since DOS cannot open one as a file,
    // and anything else (a device, a FIFO, a socket, a link to one) is no file at all.
    static int OpenChecked(const std::string& path, int flags, FileError& error)
    {
        error = FileError::None;
        int fd;
        do {
            fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            error = NameError(errno, path);
            return -1;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            const bool directory = S_ISDIR(st.st_mode);
            ::close(fd);
            error = directory ? FileError::AccessDenied : FileError::FileNotFound;
            return -1;
        }
        const int status = ::fcntl(fd, F_GETFL);
        if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
        return fd;
    }
};

}  // namespace

HostFiles& PosixFiles()
{
    static Posix files;
    return files;
}

}  // namespace host
