// A file system that passes every call to another one, except that one file of one
// directory, and the companion that a save writes before renaming it into place
// (SaveCompanion, host_files.h), are kept in another directory: an installed program's
// settings file, moved out of the program's read-only folder into the user's
// configuration folder.
//
// - A name is moved when its directory is exactly fromDirectory and its file name is
//   fileName or its companion, ignoring case; it then becomes toDirectory + fileName (or its
//   companion) in the letter case given here, so a moved file has one name only.
// - Create, and a Rename onto a moved name, first make toDirectory and its missing
//   parents (mode 0700). Open and Remove of a moved name whose directory does not exist
//   yet report "file not found", as they would in the program's own folder.
// - Listings are passed through unchanged: a listing of fromDirectory shows what is
//   there, not the moved files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/host_files.h"

namespace host {

// Whether two file names are the same as DOS matches them: ASCII letters in either case.
bool SameFileName(const std::string& a, const std::string& b);

class RedirectedFiles final : public HostFiles {
public:
    // fromDirectory and toDirectory end in '/' (fromDirectory is "" for the current
    // directory). Equal directories move nothing.
    RedirectedFiles(HostFiles& inner, std::string fromDirectory, std::string fileName, std::string toDirectory);

    // The path that a call naming `path` reaches underneath.
    std::string Map(const std::string& path) const;
    const std::string& ToDirectory() const { return toDirectory_; }

    int Open(const std::string& path, Mode mode, FileError& error) override;
    int Create(const std::string& path, FileError& error) override;
    int64_t Read(int fd, void* buffer, uint32_t count, FileError& error) override
    {
        return inner_.Read(fd, buffer, count, error);
    }
    int64_t Write(int fd, const void* buffer, uint32_t count, FileError& error) override
    {
        return inner_.Write(fd, buffer, count, error);
    }
    int64_t Seek(int fd, int64_t position, FileError& error) override { return inner_.Seek(fd, position, error); }
    int64_t Size(int fd, FileError& error) override { return inner_.Size(fd, error); }
    FileError Commit(int fd) override { return inner_.Commit(fd); }
    FileError Close(int fd) override { return inner_.Close(fd); }
    FileError Remove(const std::string& path) override;
    FileError Rename(const std::string& from, const std::string& to) override;
    std::vector<std::string> List(const std::string& directory) override { return inner_.List(directory); }
    void WriteStdout(const void* bytes, uint32_t count) override { inner_.WriteStdout(bytes, count); }
    void WriteStderr(const void* bytes, uint32_t count) override { inner_.WriteStderr(bytes, count); }

private:
    bool Moved(const std::string& path) const;
    // Makes toDirectory and its missing parents.
    FileError MakeToDirectory() const;

    HostFiles& inner_;
    std::string fromDirectory_;
    std::string fileName_;
    std::string toDirectory_;
};

}  // namespace host
