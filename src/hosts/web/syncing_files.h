// The host's files with a hook for lasting storage: `changed` runs after each change
// that should outlive the page - the commit or close of a file created or written since
// it was last committed, a removal, a rename. The browser keeps files in memory and
// copies them to its own storage only when asked; the hook asks.
#pragma once

#include <functional>
#include <set>

#include "host/host_files.h"

namespace web {

class SyncingFiles final : public host::HostFiles {
public:
    SyncingFiles(host::HostFiles& inner, std::function<void()> changed) : inner_(inner), changed_(std::move(changed)) {}

    int Open(const std::string& path, Mode mode, host::FileError& error) override
    {
        return inner_.Open(path, mode, error);
    }
    int Create(const std::string& path, host::FileError& error) override;
    int64_t Read(int fd, void* buffer, uint32_t count, host::FileError& error) override
    {
        return inner_.Read(fd, buffer, count, error);
    }
    int64_t Write(int fd, const void* buffer, uint32_t count, host::FileError& error) override;
    int64_t Seek(int fd, int64_t position, host::FileError& error) override { return inner_.Seek(fd, position, error); }
    int64_t Size(int fd, host::FileError& error) override { return inner_.Size(fd, error); }
    host::FileError Commit(int fd) override;
    host::FileError Close(int fd) override;
    host::FileError Remove(const std::string& path) override;
    host::FileError Rename(const std::string& from, const std::string& to) override;
    std::vector<std::string> List(const std::string& directory) override { return inner_.List(directory); }
    void WriteStdout(const void* bytes, uint32_t count) override { inner_.WriteStdout(bytes, count); }
    void WriteStderr(const void* bytes, uint32_t count) override { inner_.WriteStderr(bytes, count); }

private:
    host::HostFiles& inner_;
    std::function<void()> changed_;
    std::set<int> dirty_;  // descriptors changed since they were opened or last committed
};

}  // namespace web
