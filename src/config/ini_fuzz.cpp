// libFuzzer target for the INI reader: every input is the settings file, read with the
// program's own registry on a PC whose files live in memory. Besides the sanitizers it
// checks what a load must never do: store anything but 0 or 1 into a flag, touch the high
// byte of MorphDuration, store outside the bound bytes, leak heap or DOS handles, or lose
// a value on a save and reload.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "config/ini_reader.h"
#include "config/ini_registry.h"
#include "config/settings.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "runtime/program_path.h"
#include "support/null_host.h"

namespace {

// Files of one flat folder, in memory.
class MemoryFiles final : public host::HostFiles {
public:
    void Put(const std::string& name, std::string bytes) { files_[name] = std::move(bytes); }
    bool Has(const std::string& name) const { return files_.count(name) != 0; }
    size_t Count() const { return files_.size(); }
    void Clear() { files_.clear(); }

    int Open(const std::string& path, Mode, host::FileError& error) override
    {
        if (!Has(path)) {
            error = host::FileError::FileNotFound;
            return -1;
        }
        return NewFd(path);
    }
    int Create(const std::string& path, host::FileError&) override
    {
        files_[path].clear();
        return NewFd(path);
    }
    int64_t Read(int fd, void* buffer, uint32_t count, host::FileError& error) override
    {
        Handle* h = Find(fd, error);
        if (h == nullptr) return -1;
        const std::string& bytes = files_[h->name];
        const size_t n = h->at >= bytes.size() ? 0 : std::min<size_t>(count, bytes.size() - h->at);
        std::memcpy(buffer, bytes.data() + h->at, n);
        h->at += n;
        return static_cast<int64_t>(n);
    }
    int64_t Write(int fd, const void* buffer, uint32_t count, host::FileError& error) override
    {
        Handle* h = Find(fd, error);
        if (h == nullptr) return -1;
        std::string& bytes = files_[h->name];
        if (bytes.size() < h->at + count) bytes.resize(h->at + count);
        std::memcpy(bytes.data() + h->at, buffer, count);
        h->at += count;
        return count;
    }
    int64_t Seek(int fd, int64_t position, host::FileError& error) override
    {
        Handle* h = Find(fd, error);
        if (h == nullptr) return -1;
        h->at = static_cast<size_t>(position);
        return position;
    }
    int64_t Size(int fd, host::FileError& error) override
    {
        Handle* h = Find(fd, error);
        return h == nullptr ? -1 : static_cast<int64_t>(files_[h->name].size());
    }
    host::FileError Commit(int) override { return host::FileError::None; }
    host::FileError Close(int fd) override
    {
        return handles_.erase(fd) != 0 ? host::FileError::None : host::FileError::InvalidHandle;
    }
    host::FileError Remove(const std::string& path) override
    {
        return files_.erase(path) != 0 ? host::FileError::None : host::FileError::FileNotFound;
    }
    host::FileError Rename(const std::string& from, const std::string& to) override
    {
        if (!Has(from)) return host::FileError::FileNotFound;
        std::string bytes = std::move(files_[from]);
        files_.erase(from);
        files_[to] = std::move(bytes);
        return host::FileError::None;
    }
    std::vector<std::string> List(const std::string& directory) override
    {
        std::vector<std::string> names;
        if (directory.empty()) {
            for (const auto& entry : files_) names.push_back(entry.first);
        }
        return names;
    }
    void WriteStdout(const void*, uint32_t) override {}
    void WriteStderr(const void*, uint32_t) override {}

private:
    struct Handle {
        std::string name;
        size_t at = 0;
    };
    int NewFd(const std::string& name)
    {
        handles_[nextFd_] = Handle{name, 0};
        return nextFd_++;
    }
    Handle* Find(int fd, host::FileError& error)
    {
        const auto it = handles_.find(fd);
        if (it != handles_.end()) return &it->second;
        error = host::FileError::InvalidHandle;
        return nullptr;
    }

    std::map<std::string, std::string> files_;
    std::map<int, Handle> handles_;
    int nextFd_ = 3;
};

// The test host, but an end of the process is a fault: no load or save may end it.
class AbortingHost final : public host::NullHost {
public:
    using NullHost::NullHost;
    void EndProcess(int) override { std::abort(); }
};

struct Rig {
    MemoryFiles files;
    AbortingHost host{files};
    pc::Machine machine{host, pc::MachineConfig{}};
    Rig() { pc::Bind(&machine); }
};

void Check(bool holds)
{
    if (!holds) std::abort();
}

bool IsFlag(uint8_t value) { return value <= 1; }

// Variables of every width between canary bytes, bound under the settings' own key names
// so that inputs which reach the program's keys reach these too.
struct Guarded {
    static constexpr uint8_t Canary = 0xA5;
    uint8_t before[8];
    uint8_t flag;
    uint8_t gap1[8];
    uint8_t one;
    uint8_t gap2[8];
    uint8_t two[2];
    uint8_t gap3[8];
    uint8_t four[4];
    uint8_t after[8];

    Guarded() { std::memset(this, Canary, sizeof *this); }
    bool CanariesIntact() const
    {
        for (const uint8_t* gap : {before, gap1, gap2, gap3, after}) {
            for (int i = 0; i < 8; ++i) {
                if (gap[i] != Canary) return false;
            }
        }
        return true;
    }
};

void CheckNoLeaks(Rig& rig, uint32_t heapBefore)
{
    Check(rig.machine.HeapUsed() == heapBefore);
    Check(rig.machine.DosServices().OpenHandles() == 0);
    Check(!IniText.IsOpen());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Rig rig;
    ResetSettings();
    ResetIniReaderState();
    ProgramDir.clear();
    ProgramName = "fuzz";
    const std::string name = SettingsFileName();
    rig.files.Clear();
    rig.files.Put(name, std::string(reinterpret_cast<const char*>(data), size));
    const uint32_t heapBefore = rig.machine.HeapUsed();

    // The program's registry as it is, before LoadSettings' own rules.
    Check(IniFile::Load(name, NewSettingsRegistry())->Status == 0);
    for (const uint8_t flag : {IntroMessage, DisplayInfo, BigPixels, ChangePalette, ChaoticMorph, Explosions, NameNoise,
                               RandomMorphDuration}) {
        Check(IsFlag(flag));
    }
    Check((static_cast<uint16_t>(MorphDuration) & 0xFF00) == 0);
    CheckNoLeaks(rig, heapBefore);

    LoadSettings();
    Check(MorphDuration >= 4 && MorphDuration <= 100);

    // A save replaces the file whole and reads back to the same values.
    const uint8_t saved[] = {WaitAtStartup, IntroMessage, DisplayInfo, BigPixels,          ChangePalette,
                             ChaoticMorph,  Explosions,   NameNoise,   RandomMorphDuration};
    const uint16_t savedObjectDuration = ObjectDuration;
    const int16_t savedMorphDuration = MorphDuration;
    SaveSettings();
    Check(rig.files.Count() == 1 && rig.files.Has(name));
    WaitAtStartup = IntroMessage = DisplayInfo = BigPixels = ChangePalette = ChaoticMorph = Explosions = NameNoise =
        RandomMorphDuration = 0x55;
    ObjectDuration = 0x5555;
    MorphDuration = 0x55;
    IniReports.clear();
    LoadSettings();
    const uint8_t reread[] = {WaitAtStartup, IntroMessage, DisplayInfo, BigPixels,          ChangePalette,
                              ChaoticMorph,  Explosions,   NameNoise,   RandomMorphDuration};
    Check(std::memcmp(saved, reread, sizeof saved) == 0);
    Check(ObjectDuration == savedObjectDuration && MorphDuration == savedMorphDuration);
    CheckNoLeaks(rig, heapBefore);

    // The same input against bound bytes with nothing but canaries around them.
    rig.files.Put(name, std::string(reinterpret_cast<const char*>(data), size));
    Guarded guarded;
    // clang-format off
    IniFile::Load(name, NewSection("SETUP",
        NewFlagItem("Explosions", &guarded.flag,
        NewNumberItem("WaitAtStartup", &guarded.one, 1, 0, 200,
        NewNumberItem("ObjectDuration", guarded.two, 2, 100, 800,
        NewNumberItem("MorphDuration", guarded.four, 4, INT32_MIN, INT32_MAX, nullptr)))),
        NewSection("setup", NewFlagItem("NameNoise", &guarded.flag, nullptr), nullptr)));
    // clang-format on
    Check(guarded.CanariesIntact());
    Check(guarded.flag <= 1 || guarded.flag == Guarded::Canary);
    CheckNoLeaks(rig, heapBefore);
    return 0;
}
