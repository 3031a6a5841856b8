// The object library in runs of the real binary: where it is found, what a missing,
// empty or malformed one ends with, the heap limit, and that the XMS copy, the file and an
// appended library all give the same show.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/program_folder.h"

namespace {

namespace fs = std::filesystem;

std::string U16(uint16_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }

std::string U32(uint32_t v) { return U16(static_cast<uint16_t>(v)) + U16(static_cast<uint16_t>(v >> 16)); }

// A library of objects with names and point counts; points differ from point to point.
std::string Library(const std::vector<std::pair<std::string, uint16_t>>& objects, int maxPoints = -1)
{
    uint16_t largest = 0;
    for (const auto& o : objects) largest = std::max(largest, o.second);
    std::string table, records;
    uint32_t at = 4 + 4 * static_cast<uint32_t>(objects.size());
    for (const auto& [name, n] : objects) {
        std::string r = std::string(1, static_cast<char>(name.size())) + name + U16(n);
        for (uint16_t i = 0; i < n; ++i) r += U16(i * 97) + U16(static_cast<uint16_t>(-i * 31)) + U16(i * 13);
        table += U32(at);
        at += static_cast<uint32_t>(r.size());
        records += r;
    }
    return U16(static_cast<uint16_t>(objects.size())) +
           U16(maxPoints < 0 ? largest : static_cast<uint16_t>(maxPoints)) + table + records;
}

const std::vector<std::string> Headless = {"--headless", "--time", "12:00:00.00"};

std::vector<std::string> With(std::vector<std::string> more)
{
    std::vector<std::string> args = Headless;
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The program alone: each test puts the library beside it that it is about, or none.
class LibraryStartup : public testing::Test {
protected:
    ProgramFolder dir_{ProgramLibrary::None};
};

TEST_F(LibraryStartup, RunsTheShowWithTheLibraryBesideTheProgram)
{
    dir_.Copy(DefaultLibrary(), "tesserium.lib");
    const ProgramRun run = dir_.Run(With({"--frames", "5"}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST_F(LibraryStartup, FindsTheLibraryFileWhateverTheCaseOfItsName)
{
    dir_.Copy(DefaultLibrary(), "TESSERIUM.LIB");
    const ProgramRun run = dir_.Run(With({"--frames", "5"}));
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

// A program with no library beside it and none appended, and one whose appended library
// strip took away, say what they miss.
TEST_F(LibraryStartup, WithNothingAppendedAndNoLibraryFileSaysFileNotFoundWithTheLibPath)
{
    const ProgramRun bare = dir_.Run(With({"--frames", "5"}));
    EXPECT_EQ(bare.exitCode, 2) << bare.err;
    EXPECT_EQ(bare.out, "File not found: " + dir_.Path() + "/tesserium.LIB\r\n");

    const std::string carrying = dir_.Program();
    fs::remove(carrying);
    const ProgramRun append =
        RunProgram(LibraryTool(), {"append", BuiltProgram(), DefaultLibrary(), carrying}, dir_.Path());
    ASSERT_EQ(append.exitCode, 0) << append.err;
    const ProgramRun whole = dir_.Run(With({"--frames", "5"}));
    EXPECT_EQ(whole.exitCode, 0) << whole.out << whole.err;

    if (!fs::exists("/usr/bin/strip")) GTEST_SKIP() << "no strip";
    const ProgramRun strip = RunProgram("/usr/bin/strip", {carrying}, dir_.Path());
    ASSERT_EQ(strip.exitCode, 0) << strip.err;
    const ProgramRun stripped = dir_.Run(With({"--frames", "5"}));
    EXPECT_EQ(stripped.exitCode, 2) << stripped.err;
    EXPECT_EQ(stripped.out, "File not found: " + dir_.Path() + "/tesserium.LIB\r\n");
}

// An existing library that is too short for its first word ends with code 2 and no message.
TEST_F(LibraryStartup, AnEmptyLibraryFileEndsWithCode2AndNoOutput)
{
    dir_.Write("tesserium.lib", "");
    const ProgramRun run = dir_.Run(With({"--frames", "5"}));
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(run.out, "");
}

// An executable that cannot be read and no library file: the message names the .LIB path
// built from the program's own directory and name. Only a user other than root is refused
// the read, so root runs the program as nobody.
TEST_F(LibraryStartup, WhenNeitherFileOpensSaysFileNotFoundWithTheLibPath)
{
    // Executable but unreadable: by others (nobody, for root), or by anyone.
    const bool root = RunningAsRoot();
    ASSERT_EQ(::chmod(dir_.Program().c_str(), root ? 0711 : 0111), 0);
    ASSERT_EQ(::chmod(dir_.Path().c_str(), 0755), 0);
    ProgramRun run;
    if (root) {
        if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "no setpriv to run the program as another user";
        std::vector<std::string> args = {"--reuid=65534", "--regid=65534", "--clear-groups", dir_.Program()};
        args.insert(args.end(), Headless.begin(), Headless.end());
        run = RunProgram("/usr/bin/setpriv", args, dir_.Path());
        if (run.exitCode == 126 || run.exitCode == 127) GTEST_SKIP() << "nobody cannot reach the program: " << run.err;
    } else {
        run = dir_.Run(Headless);
    }
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(run.out, "File not found: " + dir_.Path() + "/tesserium.LIB\r\n");
}

TEST_F(LibraryStartup, RefusesAMalformedLibraryInTextModeWithOneLine)
{
    struct Case {
        const char* what;
        std::string library;
        std::string message;
    };
    std::string offsetOut = Library({{"A", 40}, {"B", 40}, {"C", 40}});
    offsetOut.replace(8, 4, U32(90000));
    for (const Case& c : {
             Case{"more points than the header allows", Library({{"A", 40}, {"B", 12000}, {"C", 40}}, 10922),
                  "object 1 has 12000 points, more than the 10922 the header allows"},
             Case{"an offset outside the file", offsetOut, "object 1 starts at offset 90000, past the end of the file"},
             Case{"no objects", U16(0) + U16(40), "the header lists no objects"},
         }) {
        SCOPED_TRACE(c.what);
        dir_.Write("tesserium.lib", c.library);
        const ProgramRun run = dir_.Run(With({"--frames", "5", "--record", dir_ / "frames"}));
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_EQ(run.out, "Bad object library: " + dir_.Path() + "/tesserium.LIB: " + c.message + "\r\n");
        EXPECT_TRUE(!dir_.Exists("frames") || dir_.Entries("frames").empty()) << "refused before the display changed";
    }
}

TEST_F(LibraryStartup, TooSmallAHeapEndsWithCode8AndNoOutput)
{
    // Four cloud buffers of 65,534 bytes each cannot come out of 128 KB.
    dir_.Copy(DefaultLibrary(), "tesserium.lib");
    const ProgramRun small = dir_.Run(With({"--frames", "5", "--heap-kb", "128"}));
    EXPECT_EQ(small.exitCode, 8) << small.err;
    EXPECT_EQ(small.out, "");
    const ProgramRun enough = dir_.Run(With({"--frames", "5", "--heap-kb", "1024"}));
    EXPECT_EQ(enough.exitCode, 0) << enough.err;
}

// The same start time gives the same show frame for frame; so a library in extended
// memory, read from the file, or appended to the executable must give the very same frames.
TEST_F(LibraryStartup, TheCacheTheFileAndAnAppendedLibraryShowTheSameFrames)
{
    dir_.Copy(DefaultLibrary(), "tesserium.lib");
    const auto record = [&](const std::string& binary, const std::string& name, std::vector<std::string> extra) {
        std::vector<std::string> args = With({"--frames", "60", "--record", dir_ / name});
        args.insert(args.end(), extra.begin(), extra.end());
        const ProgramRun run = RunProgram(binary, args, dir_.Path());
        EXPECT_EQ(run.exitCode, 0) << name << ": " << run.err;
        return name;
    };
    const std::string cached = record(dir_.Program(), "cached", {});
    const std::string file = record(dir_.Program(), "file", {"--no-xms"});
    const std::string refused = record(dir_.Program(), "refused", {"--xms-kb", "16"});

    ScratchDir other;
    const std::string appended = other / "tesserium";
    const ProgramRun append =
        RunProgram(LibraryTool(), {"append", BuiltProgram(), DefaultLibrary(), appended}, other.Path());
    ASSERT_EQ(append.exitCode, 0) << append.err;
    const std::string fromExe = record(appended, "appended", {});

    const std::vector<std::string> names = dir_.Entries(cached);
    ASSERT_GE(names.size(), 60u);
    for (const std::string& dir : {file, refused, fromExe}) {
        SCOPED_TRACE(dir);
        ASSERT_EQ(dir_.Entries(dir), names);
        for (const std::string& name : names) {
            ASSERT_EQ(dir_.Read(dir + "/" + name), dir_.Read(cached + "/" + name)) << name;
        }
    }
}

TEST_F(LibraryStartup, TheLibFileWinsOverAnAppendedLibrary)
{
    // The executable carries a malformed library: with a sound .LIB beside it the run goes
    // on; without, the appended one is read, and refused.
    const std::string bytes = Library({{"A", 50}, {"B", 50}, {"C", 50}}, 10);
    ScratchDir other;
    const std::string appended = other / "tesserium";
    // append refuses a library that breaks the limits, so the bytes are put on by hand.
    fs::copy_file(BuiltProgram(), appended);
    {
        std::ofstream out(appended, std::ios::binary | std::ios::app);
        out << bytes;
    }
    const ProgramRun alone = RunProgram(appended, With({"--frames", "5"}), other.Path());
    EXPECT_EQ(alone.exitCode, 2);
    EXPECT_EQ(alone.out,
              "Bad object library: " + appended + ": object 0 has 50 points, more than the 10 the header allows\r\n");

    fs::copy_file(DefaultLibrary(), other / "tesserium.lib");
    const ProgramRun withLib = RunProgram(appended, With({"--frames", "5"}), other.Path());
    EXPECT_EQ(withLib.exitCode, 0) << withLib.out << withLib.err;
    EXPECT_EQ(withLib.out, "");
}

// Only a regular file is a library file: a FIFO, a device or a folder in its place is
// no library file, so the library appended to the executable is used, as with none.
TEST_F(LibraryStartup, ALibraryFileThatIsNoRegularFileCountsAsNone)
{
    ScratchDir other;
    const std::string appended = other / "tesserium";
    const ProgramRun append =
        RunProgram(LibraryTool(), {"append", BuiltProgram(), DefaultLibrary(), appended}, other.Path());
    ASSERT_EQ(append.exitCode, 0) << append.err;
    ASSERT_EQ(::mkfifo((other / "fifo").c_str(), 0600), 0);
    for (const std::string& target : {std::string("/dev/zero"), std::string("/dev/null"), other / "fifo"}) {
        SCOPED_TRACE(target);
        fs::remove(other / "tesserium.lib");
        fs::create_symlink(target, other / "tesserium.lib");
        const ProgramRun run = RunProgram(appended, With({"--frames", "5"}), other.Path());
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
