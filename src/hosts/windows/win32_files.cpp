/*
 * Small integer descriptors stand for Win32 handles here, and Win32 failures come back as
 * DOS-style errors. Opening, creating, removing and renaming send the path through place_.Map
 * first, so the settings file lands where its place says; listing takes the folder as given. The
 * shared state is the handle table: Adopt fills a slot, HandleOf looks it up for the calls that
 * take a descriptor, and Close frees it for reuse. Calls that return a number give -1 on failure
 * and set the error argument.
 */
#include "hosts/windows/win32_files.h"

#include <utility>

#include "hosts/windows/wide_text.h"

namespace host {

namespace {

// Counts slots in the table, so with FirstFd at 5 the descriptors run from 5 to 36.
constexpr size_t MaxOpenFiles = 32;

// Output to a standard stream is best effort: a failure is dropped, since the caller gets no
// result to test.
void WriteAll(DWORD which, const void* bytes, uint32_t count)
{
    const HANDLE stream = GetStdHandle(which);
    // A windowed program often has no standard streams, and GetStdHandle then gives null rather
    // than INVALID_HANDLE_VALUE, so both are tested.
    if (stream == nullptr || stream == INVALID_HANDLE_VALUE) return;
    const auto* at = static_cast<const char*>(bytes);
    // A pipe may take part of the bytes, so the loop goes on with the rest. A successful write of
    // zero bytes also ends it, or it would spin for ever.
    while (count > 0) {
        DWORD wrote = 0;
        if (!WriteFile(stream, at, count, &wrote, nullptr) || wrote == 0) return;
        at += wrote;
        count -= wrote;
    }
}

}  // namespace

// The caller's fallback names the operation that failed: a full disk has no case here, so it
// becomes WriteFault when it comes from Write.
FileError DosErrorOf(DWORD win32Error, FileError otherwise)
{
    switch (win32Error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_NAME: return FileError::FileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_DRIVE: return FileError::PathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES: return FileError::TooManyOpenFiles;
    // A file held by another program reads as access denied, the same as one the user has no
    // rights to.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return FileError::AccessDenied;
    default: return otherwise;
    }
}

// Finds out by making a file, which tests the real rights instead of working them out. The name is
// appended directly, so the folder must end in a separator.
bool FolderWritable(const std::string& directory)
{
    const std::wstring probe = Widen(directory + "tesserium-write-probe.tmp");
    // CREATE_NEW fails rather than touch a file already of that name, and the answer is then
    // false. The delete-on-close flag makes CloseHandle remove the probe.
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

Win32Files::Win32Files(SaverSettingsPlace place) : place_(std::move(place)) {}

// Closes what the caller left open; slots freed by Close hold INVALID_HANDLE_VALUE and are passed
// over.
Win32Files::~Win32Files()
{
    for (const HANDLE handle : handles_) {
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
}

// Descriptor 5 is slot 0, and 4 gives index -1. Out of range and already closed both come back as
// INVALID_HANDLE_VALUE, so callers need one test.
HANDLE Win32Files::HandleOf(int fd) const
{
    const int index = fd - FirstFd;
    if (index < 0 || static_cast<size_t>(index) >= handles_.size()) return INVALID_HANDLE_VALUE;
    return handles_[static_cast<size_t>(index)];
}

// Takes ownership of the handle whether or not it succeeds. The lowest free slot is used first:
// with 5, 6 and 7 open, closing 6 makes the next file 6 again.
int Win32Files::Adopt(HANDLE handle, FileError& error)
{
    for (size_t i = 0; i < handles_.size(); ++i) {
        if (handles_[i] == INVALID_HANDLE_VALUE) {
            handles_[i] = handle;
            return FirstFd + static_cast<int>(i);
        }
    }
    if (handles_.size() >= MaxOpenFiles) {
        // The caller keeps no copy of the handle, so it would leak if it were not closed here.
        CloseHandle(handle);
        error = FileError::TooManyOpenFiles;
        return -1;
    }
    handles_.push_back(handle);
    return FirstFd + static_cast<int>(handles_.size() - 1);
}

int Win32Files::Open(const std::string& path, Mode mode, FileError& error)
{
    const DWORD access = mode == Mode::Read    ? GENERIC_READ
                         : mode == Mode::Write ? GENERIC_WRITE
                                               : GENERIC_READ | GENERIC_WRITE;
    // Delete sharing is not granted, so a file open here cannot be removed or renamed until it is
    // closed. OPEN_EXISTING keeps a failed lookup from making an empty file.
    const HANDLE handle = CreateFileW(Widen(place_.Map(path)).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = NotThereYet(path, DosErrorOf(GetLastError(), FileError::FileNotFound));
        return -1;
    }
    return Adopt(handle, error);
}

// A moved settings file whose folder is not made yet is not found, as it would not be in
// the program's own folder.
FileError Win32Files::NotThereYet(const std::string& path, FileError error) const
{
    return error == FileError::PathNotFound && place_.Moved(path) ? FileError::FileNotFound : error;
}

FileError Win32Files::MakeSettingsDirectory() const
{
    if (place_.BesideProgram()) return FileError::None;
    // The folder's parent, the user's application data, exists; only the last folder is made.
    std::string folder = place_.directory;
    // CreateDirectoryW gets the name without the separator that ends it. The return above comes
    // first because pop_back needs a string that is not empty.
    folder.pop_back();
    // A folder already there counts as success, so saves after the first pass through here too.
    if (CreateDirectoryW(Widen(folder).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
        return FileError::None;
    return DosErrorOf(GetLastError(), FileError::PathNotFound);
}

int Win32Files::Create(const std::string& path, FileError& error)
{
    // CREATE_ALWAYS makes files but not folders, so the folder has to exist before the file is
    // asked for.
    if (place_.Moved(path)) {
        if (const FileError made = MakeSettingsDirectory(); made != FileError::None) {
            error = made;
            return -1;
        }
    }
    const HANDLE handle =
        CreateFileW(Widen(place_.Map(path)).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = DosErrorOf(GetLastError(), FileError::AccessDenied);
        return -1;
    }
    return Adopt(handle, error);
}

// At the end of the file ReadFile succeeds with no bytes, so 0 means the end and -1 a failure. The
// 64-bit result holds any 32-bit count beside -1.
int64_t Win32Files::Read(int fd, void* buffer, uint32_t count, FileError& error)
{
    const HANDLE handle = HandleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) {
        error = FileError::InvalidHandle;
        return -1;
    }
    DWORD got = 0;
    if (!ReadFile(handle, buffer, count, &got, nullptr)) {
        error = DosErrorOf(GetLastError(), FileError::ReadFault);
        return -1;
    }
    return got;
}

int64_t Win32Files::Write(int fd, const void* buffer, uint32_t count, FileError& error)
{
    const HANDLE handle = HandleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) {
        error = FileError::InvalidHandle;
        return -1;
    }
    DWORD wrote = 0;
    if (!WriteFile(handle, buffer, count, &wrote, nullptr)) {
        error = DosErrorOf(GetLastError(), FileError::WriteFault);
        return -1;
    }
    return wrote;
}

int64_t Win32Files::Seek(int fd, int64_t position, FileError& error)
{
    const HANDLE handle = HandleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) {
        error = FileError::InvalidHandle;
        return -1;
    }
    LARGE_INTEGER to;
    to.QuadPart = position;
    LARGE_INTEGER now;
    // A position past the end is accepted, as the system allows it; the file grows when something
    // is written there.
    if (position < 0 || !SetFilePointerEx(handle, to, &now, FILE_BEGIN)) {
        error = FileError::SeekError;
        return -1;
    }
    return now.QuadPart;
}

int64_t Win32Files::Size(int fd, FileError& error)
{
    const HANDLE handle = HandleOf(fd);
    LARGE_INTEGER size;
    if (handle == INVALID_HANDLE_VALUE || !GetFileSizeEx(handle, &size)) {
        error = FileError::InvalidHandle;
        return -1;
    }
    return size.QuadPart;
}

// FlushFileBuffers needs write access, so a descriptor opened for reading gets AccessDenied.
FileError Win32Files::Commit(int fd)
{
    const HANDLE handle = HandleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) return FileError::InvalidHandle;
    return FlushFileBuffers(handle) ? FileError::None : DosErrorOf(GetLastError(), FileError::WriteFault);
}

FileError Win32Files::Close(int fd)
{
    const HANDLE handle = HandleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) return FileError::InvalidHandle;
    // The slot is freed before the handle is closed, so even a failed close leaves the descriptor
    // closed and the destructor does not try it again.
    handles_[static_cast<size_t>(fd - FirstFd)] = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) ? FileError::None : FileError::InvalidHandle;
}

FileError Win32Files::Remove(const std::string& path)
{
    if (DeleteFileW(Widen(place_.Map(path)).c_str())) return FileError::None;
    return NotThereYet(path, DosErrorOf(GetLastError(), FileError::AccessDenied));
}

// Just the target's folder is made, as the source has to exist already. The move has no leave to
// copy, so it fails if the two names are on different volumes.
FileError Win32Files::Rename(const std::string& from, const std::string& to)
{
    if (place_.Moved(to)) {
        if (const FileError made = MakeSettingsDirectory(); made != FileError::None) return made;
    }
    if (MoveFileExW(Widen(place_.Map(from)).c_str(), Widen(place_.Map(to)).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return FileError::None;
    return DosErrorOf(GetLastError(), FileError::AccessDenied);
}

std::vector<std::string> Win32Files::List(const std::string& directory)
{
    std::vector<std::string> names;
    std::string pattern = directory;
    if (!pattern.empty() && pattern.back() != '/' && pattern.back() != '\\') pattern += '/';
    pattern += '*';
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(Widen(pattern).c_str(), &found);
    // A folder that does not exist gives the same empty list as one with nothing in it.
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = Narrow(found.cFileName);
        // Subfolders are listed along with files; the two dot entries are left out.
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

void Win32Files::WriteStdout(const void* bytes, uint32_t count) { WriteAll(STD_OUTPUT_HANDLE, bytes, count); }

void Win32Files::WriteStderr(const void* bytes, uint32_t count) { WriteAll(STD_ERROR_HANDLE, bytes, count); }

}  // namespace host
