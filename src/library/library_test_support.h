// What the object-library tests share: libraries and executables made
// byte by byte, a PC whose standard output is kept, and the library's start-up steps.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/point_cloud.h"
#include "fixture/test_machine.h"
#include "library/library_harness.h"
#include "library/library_loader.h"
#include "library/library_state.h"
#include "library/xms_cache.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "runtime/program_path.h"
#include "support/null_host.h"
#include "support/scratch_dir.h"

namespace library_test {

namespace fs = std::filesystem;

struct TestObject {
    std::string name;
    std::vector<Point3> points;
};

inline void PutU16(std::string& bytes, size_t at, uint16_t v)
{
    bytes[at] = static_cast<char>(v);
    bytes[at + 1] = static_cast<char>(v >> 8);
}

inline void PutS32(std::string& bytes, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
}

inline std::string U16(uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }

// n points that differ from object to object and from point to point.
inline std::vector<Point3> Points(int n, int seed)
{
    std::vector<Point3> points;
    for (int i = 0; i < n; ++i) {
        points.push_back({static_cast<int16_t>(seed * 1000 + i), static_cast<int16_t>(-seed - 7 * i),
                          static_cast<int16_t>(i * i - seed)});
    }
    return points;
}

inline std::string Record(const TestObject& object)
{
    std::string r(1, static_cast<char>(object.name.size()));
    r += object.name;
    r += U16(static_cast<uint16_t>(object.points.size()));
    for (const Point3& p : object.points) {
        r += U16(static_cast<uint16_t>(p.x));
        r += U16(static_cast<uint16_t>(p.y));
        r += U16(static_cast<uint16_t>(p.z));
    }
    return r;
}

// A library of objects: the header, the table, the records in table order. MaxPoints is
// the largest count unless given.
inline std::string LibraryImage(const std::vector<TestObject>& objects, std::optional<uint16_t> maxPoints = {})
{
    size_t largest = 0;
    for (const TestObject& o : objects) largest = std::max(largest, o.points.size());
    std::string bytes =
        U16(static_cast<uint16_t>(objects.size())) + U16(maxPoints ? *maxPoints : static_cast<uint16_t>(largest));
    bytes += std::string(4 * objects.size(), '\0');
    for (size_t i = 0; i < objects.size(); ++i) {
        PutS32(bytes, 4 + 4 * i, static_cast<int32_t>(bytes.size()));
        bytes += Record(objects[i]);
    }
    return bytes;
}

// The first bytes of an MZ executable whose header gives bytesInLastPage and pageCount,
// padded with filler to its load image's length.
inline std::string MzImage(uint16_t bytesInLastPage, uint16_t pageCount, size_t length)
{
    std::string bytes = "MZ" + U16(bytesInLastPage) + U16(pageCount);
    bytes.resize(length, '\x90');
    return bytes;
}

// The host's files with standard output kept.
class CapturingFiles final : public host::HostFiles {
public:
    int Open(const std::string& path, Mode mode, host::FileError& error) override
    {
        return inner_.Open(path, mode, error);
    }
    int Create(const std::string& path, host::FileError& error) override { return inner_.Create(path, error); }
    int64_t Read(int fd, void* buffer, uint32_t count, host::FileError& error) override
    {
        ++reads_;
        return inner_.Read(fd, buffer, count, error);
    }
    int64_t Write(int fd, const void* buffer, uint32_t count, host::FileError& error) override
    {
        return inner_.Write(fd, buffer, count, error);
    }
    int64_t Seek(int fd, int64_t position, host::FileError& error) override { return inner_.Seek(fd, position, error); }
    int64_t Size(int fd, host::FileError& error) override { return inner_.Size(fd, error); }
    host::FileError Commit(int fd) override { return inner_.Commit(fd); }
    host::FileError Close(int fd) override { return inner_.Close(fd); }
    host::FileError Remove(const std::string& path) override { return inner_.Remove(path); }
    host::FileError Rename(const std::string& from, const std::string& to) override { return inner_.Rename(from, to); }
    std::vector<std::string> List(const std::string& directory) override { return inner_.List(directory); }
    void WriteStdout(const void* bytes, uint32_t count) override
    {
        out_.append(static_cast<const char*>(bytes), count);
    }
    void WriteStderr(const void* bytes, uint32_t count) override { inner_.WriteStderr(bytes, count); }

    const std::string& Out() const { return out_; }
    int Reads() const { return reads_; }

private:
    host::HostFiles& inner_ = host::PosixFiles();
    std::string out_;
    int reads_ = 0;
};

// A fresh PC running the program at programPath, bound for its lifetime, every subsystem's
// state reset; standard output is kept. The library's heap blocks are released with it; a
// test that runs more of the start-up releases the rest itself.
class LibraryMachine {
public:
    explicit LibraryMachine(const std::string& programPath, pc::MachineConfig config = {}) : host_(files_)
    {
        config.programPath = programPath;
        host_.SetDeadEnd([] { throw ProcessEnded{65}; });
        machine_ = std::make_unique<pc::Machine>(host_, std::move(config));
        pc::Bind(machine_.get());
        ResetProgramState();
    }
    ~LibraryMachine()
    {
        ReleaseLibraryAlone();  // what the end of the process gives back
        machine_.reset();
        pc::Bind(nullptr);
    }
    pc::Machine& Machine() { return *machine_; }
    const std::string& Out() const { return files_.Out(); }
    int Reads() const { return files_.Reads(); }

private:
    CapturingFiles files_;
    host::NullHost host_;
    std::unique_ptr<pc::Machine> machine_;
};

// The library's start-up steps (library_harness.h): the exit code when the process ended
// on the way, else -1.
inline int RunLibraryStartup()
{
    try {
        StartLibraryAlone();
    } catch (const ProcessEnded& end) {
        return end.exitCode;
    }
    return -1;
}

struct Loaded {
    std::string name;
    std::vector<Point3> points;
    bool operator==(const Loaded&) const = default;
};

inline Loaded Load(uint16_t index)
{
    LoadObject(LoadCloud, index);
    Loaded l{std::string(CurrentName.View()), {}};
    for (uint16_t i = 0; i < LoadCloud.Size(); ++i) l.points.push_back(LoadCloud[i]);
    return l;
}

inline Loaded Expected(const TestObject& o) { return {o.name, o.points}; }

inline std::ostream& operator<<(std::ostream& out, const Loaded& l)
{
    return out << "{'" << l.name << "', " << l.points.size() << " points}";
}

}  // namespace library_test
