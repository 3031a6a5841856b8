// The process's file system and standard streams through the Win32 file API, with the
// settings file where its place puts it (settings_place.h). Names match in either case, as
// Windows matches them. A rename replaces its target in one step, written through to the
// disk (MoveFileEx), as a save of the settings needs; the folder of a moved settings file
// is made at its first save.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "host/host_files.h"
#include "hosts/windows/settings_place.h"

namespace host {

class Win32Files final : public HostFiles {
public:
    explicit Win32Files(SaverSettingsPlace place = {});
    ~Win32Files() override;
    Win32Files(const Win32Files&) = delete;
    Win32Files& operator=(const Win32Files&) = delete;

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
    std::vector<std::string> List(const std::string& directory) override;
    void WriteStdout(const void* bytes, uint32_t count) override;
    void WriteStderr(const void* bytes, uint32_t count) override;

private:
    static constexpr int FirstFd = 5;  // after DOS's own standard handles
    HANDLE HandleOf(int fd) const;
    int Adopt(HANDLE handle, FileError& error);
    FileError MakeSettingsDirectory() const;
    FileError NotThereYet(const std::string& path, FileError error) const;

    SaverSettingsPlace place_;
    std::vector<HANDLE> handles_;  // descriptor FirstFd + i; INVALID_HANDLE_VALUE when closed
};

// The DOS error code of a Win32 error.
FileError DosErrorOf(DWORD win32Error, FileError otherwise);

// Whether a folder ('/' or '\' between names, ending in one) lets this user make files.
bool FolderWritable(const std::string& directory);

}  // namespace host
