// libFuzzer target for the object library: every input is a library file, or an
// executable that may carry one, read through the library's own start-up steps on a PC
// whose files live in memory, with or without the XMS cache. Besides the sanitizers it
// checks what a start-up must never do: accept a library that the tool's check refuses,
// load an object other than the record its offset points to, pass a cloud buffer's end,
// or leave heap blocks or DOS handles behind after shutdown.
//
// Input: byte 0 chooses the machine (bit 0: the bytes are the executable, else the .lib
// file; bit 1: no XMS driver; bit 2: 1 to 64 KB of extended memory, from byte 1; bit 3: a
// heap of 1 to 256 KB, from byte 2); the file's bytes follow from byte 3.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "library/library_check.h"
#include "library/library_harness.h"
#include "library/library_loader.h"
#include "library/library_state.h"
#include "library/xms_cache.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "runtime/program_path.h"
#include "support/null_host.h"

namespace {

// Files of one flat folder, in memory, read only.
class MemoryFiles final : public host::HostFiles {
public:
    void Put(const std::string& name, std::string bytes) { files_[name] = std::move(bytes); }

    int Open(const std::string& path, Mode, host::FileError& error) override
    {
        if (files_.count(path) == 0) {
            error = host::FileError::FileNotFound;
            return -1;
        }
        open_[next_] = {path, 0};
        return next_++;
    }
    int Create(const std::string&, host::FileError& error) override
    {
        error = host::FileError::AccessDenied;
        return -1;
    }
    int64_t Read(int fd, void* buffer, uint32_t count, host::FileError& error) override
    {
        auto it = open_.find(fd);
        if (it == open_.end()) {
            error = host::FileError::InvalidHandle;
            return -1;
        }
        const std::string& bytes = files_[it->second.name];
        const uint64_t at = it->second.at;
        const size_t n = at >= bytes.size() ? 0 : std::min<size_t>(count, bytes.size() - at);
        std::memcpy(buffer, bytes.data() + at, n);
        it->second.at += n;
        return static_cast<int64_t>(n);
    }
    int64_t Write(int, const void*, uint32_t, host::FileError& error) override
    {
        error = host::FileError::AccessDenied;
        return -1;
    }
    int64_t Seek(int fd, int64_t position, host::FileError& error) override
    {
        auto it = open_.find(fd);
        if (it == open_.end()) {
            error = host::FileError::InvalidHandle;
            return -1;
        }
        it->second.at = static_cast<uint64_t>(position);
        return position;
    }
    int64_t Size(int fd, host::FileError& error) override
    {
        auto it = open_.find(fd);
        if (it == open_.end()) {
            error = host::FileError::InvalidHandle;
            return -1;
        }
        return static_cast<int64_t>(files_[it->second.name].size());
    }
    host::FileError Commit(int) override { return host::FileError::None; }
    host::FileError Close(int fd) override
    {
        return open_.erase(fd) != 0 ? host::FileError::None : host::FileError::InvalidHandle;
    }
    host::FileError Remove(const std::string&) override { return host::FileError::AccessDenied; }
    host::FileError Rename(const std::string&, const std::string&) override { return host::FileError::AccessDenied; }
    std::vector<std::string> List(const std::string& directory) override
    {
        std::vector<std::string> names;
        for (const auto& [path, bytes] : files_) {
            if (path.rfind(directory + "/", 0) == 0) names.push_back(path.substr(directory.size() + 1));
        }
        return names;
    }
    void WriteStdout(const void*, uint32_t) override {}
    void WriteStderr(const void*, uint32_t) override {}

private:
    struct OpenFile {
        std::string name;
        uint64_t at;
    };
    std::map<std::string, std::string> files_;
    std::map<int, OpenFile> open_;
    int next_ = 3;
};

void Check(bool holds)
{
    if (!holds) __builtin_trap();
}

using library_test::LoadCloud;

void ResetState()
{
    ResetLibraryState();
    ResetProgramPathState();
    LoadCloud = PointCloud();
}

// Every object loaded, compared with the record its offset pointed to in the file.
void CheckObjects(const std::string& file, int64_t base)
{
    library::MemoryByteSource source({reinterpret_cast<const uint8_t*>(file.data()), file.size()});
    const library::LibraryScan scan = library::ScanLibrary(source, base, true);
    Check(scan.findings.empty());
    Check(scan.objectCount == ObjectCount && scan.maxPoints == MaxPoints);
    const uint16_t count = ObjectCount;
    const uint16_t step = count > 256 ? count / 256 : 1;
    for (uint32_t i = 0; i < count; i += step) {
        const library::RecordInfo& r = scan.records[i];
        LoadCloud.SetCount(0);
        LoadObject(LoadCloud, static_cast<uint16_t>(i));
        Check(CurrentName.length == r.nameLength);
        Check(std::memcmp(CurrentName.chars, file.data() + r.position + 1, r.nameLength) == 0);
        Check(LoadCloud.Count() == r.points && r.points <= LoadCloud.Capacity());
        Check(std::memcmp(LoadCloud.Bytes() + 2, file.data() + r.position + 3 + r.nameLength, 6 * size_t{r.points}) ==
              0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    const uint8_t flags = data[0];
    const std::string file(reinterpret_cast<const char*>(data) + 3, size - 3);

    MemoryFiles files;
    const bool appended = (flags & 1) != 0;
    files.Put("/fuzz/prog", appended ? file : std::string("#!"));
    if (!appended) files.Put("/fuzz/prog.lib", file);

    pc::MachineConfig config;
    config.programPath = "/fuzz/prog";
    config.xms = (flags & 2) == 0;
    if ((flags & 4) != 0) config.xmsKb = 1 + data[1] % 64;
    if ((flags & 8) != 0) config.heapLimitBytes = 1024u * (1 + data[2]);

    host::NullHost host(files);
    host.SetDeadEnd([] { throw ProcessEnded{65}; });
    {
        pc::Machine machine(host, config);
        pc::Bind(&machine);
        ResetState();
        bool started = false;
        try {
            library_test::StartLibraryAlone();
            started = true;
        } catch (const ProcessEnded& end) {
            Check(end.exitCode == 2 || end.exitCode == 8);
            library_test::ReleaseLibraryAlone();
        }
        if (started) {
            try {
                LoadObject(LoadCloud, static_cast<uint16_t>(ObjectCount - 1));  // the show's first object
                CheckObjects(file, LibraryBase);
                CloseLibrary();
                library_test::ReleaseLibraryAlone();
            } catch (const ProcessEnded&) {
                Check(false);  // nothing after a sound start-up ends the process
            }
            Check(machine.HeapUsed() == 0);
            Check(machine.DosServices().OpenHandles() == 0);
        }
        pc::Bind(nullptr);
    }
    ResetState();
    return 0;
}
