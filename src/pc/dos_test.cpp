/*
 * Drives the INT 21h services through register blocks, as a program would, mostly against files in
 * a scratch directory. The fixture's helpers load the registers for one function and return the
 * block that comes back, so a test reads carry, AX and DX from the result. Call raises interrupt
 * 21h on the fixture's machine unless a test has set dos_, in which case it goes straight to that
 * object. The fault test uses this to put failing file operations beneath the service.
 */
#include "pc/dos.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/fault_files.h"
#include "support/pc_fixture.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// The stream is a temporary, closed at the end of the statement, so the bytes are in the file
// before the test goes on. Binary mode keeps CR LF as written.
void Spit(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// INT 21h calls as the program makes them, on the fixture's machine or on a Dos of
// the test's own.
class DosTest : public testing::Test {
protected:
    Registers Call(Registers r)
    {
        if (dos_ != nullptr) {
            dos_->Call(r);
        } else {
            Interrupt(0x21, r);
        }
        return r;
    }
    Registers Create(const std::string& name, uint16_t attributes = 0)
    {
        Registers r{};
        r.ax = 0x3C00;
        r.cx = attributes;
        // The cast only fits the register's non-const pointer; the service reads the name and does
        // not write to it.
        r.ptr = const_cast<char*>(name.c_str());
        return Call(r);
    }
    Registers Open(const std::string& name, uint8_t access)
    {
        Registers r{};
        r.ax = static_cast<uint16_t>(0x3D00 | access);
        r.ptr = const_cast<char*>(name.c_str());
        return Call(r);
    }
    Registers Close(uint16_t handle)
    {
        Registers r{};
        r.ax = 0x3E00;
        r.bx = handle;
        return Call(r);
    }
    Registers Read(uint16_t handle, void* buffer, uint16_t count)
    {
        Registers r{};
        r.ax = 0x3F00;
        r.bx = handle;
        r.cx = count;
        r.ptr = buffer;
        return Call(r);
    }
    Registers Write(uint16_t handle, const std::string& bytes)
    {
        Registers r{};
        r.ax = 0x4000;
        r.bx = handle;
        r.cx = static_cast<uint16_t>(bytes.size());
        r.ptr = const_cast<char*>(bytes.data());
        return Call(r);
    }
    Registers Seek(uint16_t handle, uint8_t origin, int32_t offset)
    {
        Registers r{};
        r.ax = static_cast<uint16_t>(0x4200 | origin);
        r.bx = handle;
        // The shift works on the unsigned bit pattern, so a negative offset splits cleanly: -4
        // becomes CX FFFFh and DX FFFCh.
        r.cx = static_cast<uint16_t>(static_cast<uint32_t>(offset) >> 16);
        r.dx = static_cast<uint16_t>(offset);
        return Call(r);
    }
    Registers Commit(uint16_t handle)
    {
        Registers r{};
        r.ax = 0x6800;
        r.bx = handle;
        return Call(r);
    }
    Registers Remove(const std::string& name)
    {
        Registers r{};
        r.ax = 0x4100;
        r.ptr = const_cast<char*>(name.c_str());
        return Call(r);
    }
    Registers Rename(const std::string& from, const std::string& to)
    {
        Registers r{};
        r.ax = 0x5600;
        r.ptr = const_cast<char*>(from.c_str());
        r.ptr2 = const_cast<char*>(to.c_str());
        return Call(r);
    }
    // Joins the halves that a seek returns: DX 1 and AX 2345h make 0x12345. It means something
    // only when carry is clear.
    static uint32_t Position(const Registers& r) { return static_cast<uint32_t>(r.dx) << 16 | r.ax; }

    PcFixture pc;
    ScratchDir dir;
    // Not owned. While it is null, calls go to the fixture's machine.
    pc::Dos* dos_ = nullptr;
};

TEST_F(DosTest, CreateWriteSeekReadRoundTrip)
{
    const std::string path = dir / "data.bin";
    Registers r = Create(path);
    ASSERT_FALSE(r.Carry()) << "error " << r.ax;
    const uint16_t handle = r.ax;
    EXPECT_EQ(handle, 5);  // the first handle after the five standard ones
    EXPECT_EQ(pc.Machine().DosServices().OpenHandles(), 1);

    r = Write(handle, "0123456789");
    EXPECT_FALSE(r.Carry());
    EXPECT_EQ(r.ax, 10);

    // The write left the position at 10, so this lands on 6 and only four bytes remain for the
    // 16-byte read.
    r = Seek(handle, 1, -4);  // from the current position
    EXPECT_FALSE(r.Carry());
    EXPECT_EQ(Position(r), 6u);
    char buffer[16] = {};
    r = Read(handle, buffer, 16);  // a short read gives what there is
    EXPECT_FALSE(r.Carry());
    EXPECT_EQ(r.ax, 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    r = Read(handle, buffer, 16);  // at the end: nothing, and no error
    EXPECT_FALSE(r.Carry());
    EXPECT_EQ(r.ax, 0);

    r = Seek(handle, 2, 0);  // the end gives the size
    EXPECT_EQ(Position(r), 10u);
    // Two bytes are then overwritten in place, turning "0123456789" into "01ab456789" without
    // changing the length.
    r = Seek(handle, 0, 2);
    EXPECT_EQ(Position(r), 2u);
    EXPECT_EQ(Write(handle, "ab").ax, 2);
    EXPECT_FALSE(Commit(handle).Carry());
    EXPECT_FALSE(Close(handle).Carry());
    EXPECT_EQ(pc.Machine().DosServices().OpenHandles(), 0);
    EXPECT_EQ(ReadFile(path), "01ab456789");

    r = Open(path, 0);
    ASSERT_FALSE(r.Carry());
    EXPECT_EQ(r.ax, 5);  // the closed handle is given out again
    r = Read(r.ax, buffer, 3);
    EXPECT_EQ(std::string(buffer, r.ax), "01a");
}

TEST_F(DosTest, SeekPastTheEndExtendsOnWriteAndBeforeTheStartFails)
{
    const std::string path = dir / "sparse.bin";
    const uint16_t handle = Create(path).ax;
    Registers r = Seek(handle, 0, 0x12345);  // CX:DX = 0001:2345
    EXPECT_FALSE(r.Carry());
    EXPECT_EQ(r.dx, 0x0001);
    EXPECT_EQ(r.ax, 0x2345);
    char byte = 0;
    // The read finds nothing and leaves the position at 0x12345, so the one-byte write lands there
    // and the size becomes 0x12346.
    EXPECT_EQ(Read(handle, &byte, 1).ax, 0);
    EXPECT_EQ(Write(handle, "x").ax, 1);
    EXPECT_EQ(Position(Seek(handle, 2, 0)), 0x12346u);

    // 0x12346 - 0x20000 is negative, which is refused with the seek error, 25.
    r = Seek(handle, 1, -0x20000);
    EXPECT_TRUE(r.Carry());
    EXPECT_EQ(r.ax, 25);
    EXPECT_EQ(Position(Seek(handle, 1, 0)), 0x12346u);  // the position did not move
    // Origins run from 0 to 2, so 3 is the first one refused, as an invalid function.
    r = Seek(handle, 3, 0);
    EXPECT_TRUE(r.Carry());
    EXPECT_EQ(r.ax, 1);
    Close(handle);
}

TEST_F(DosTest, AccessModesAreEnforced)
{
    const std::string path = dir / "modes.txt";
    Spit(path, "abc");
    char buffer[4] = {};

    // The three handles stay open on the same file together, each with a position of its own.
    const uint16_t readOnly = Open(path, 0).ax;
    Registers r = Write(readOnly, "x");
    EXPECT_TRUE(r.Carry());
    EXPECT_EQ(r.ax, 5);

    const uint16_t writeOnly = Open(path, 1).ax;
    r = Read(writeOnly, buffer, 1);
    EXPECT_TRUE(r.Carry());
    EXPECT_EQ(r.ax, 5);
    EXPECT_EQ(Write(writeOnly, "X").ax, 1);  // an open for writing does not truncate

    const uint16_t both = Open(path, 2).ax;
    // Reading three bytes leaves this handle at 3, the end of the file, so the "d" is appended and
    // the file ends as "Xbcd".
    EXPECT_EQ(Read(both, buffer, 3).ax, 3);
    EXPECT_EQ(std::string(buffer, 3), "Xbc");
    EXPECT_EQ(Write(both, "d").ax, 1);

    r = Open(path, 3);
    EXPECT_TRUE(r.Carry());
    EXPECT_EQ(r.ax, 12);  // invalid access code
    for (const uint16_t h : {readOnly, writeOnly, both}) Close(h);
    EXPECT_EQ(ReadFile(path), "Xbcd");
}

TEST_F(DosTest, ErrorCodes)
{
    fs::create_directory(dir / "sub");
    Spit(dir / "plain", "x");
    struct Case {
        const char* what;
        Registers r;
        uint16_t code;
    };
    char byte = 0;
    // The calls run in order while this table is built, and the loop below only checks the
    // results. Since each open and create must fail, handle 5 is still free when it serves as a
    // bad handle. Handles 5, 7, 9 and 19 are closed slots of the table, while 200 lies beyond its
    // 20.
    const Case cases[] = {
        {"open missing file", Open(dir / "none.lib", 0), 2},
        {"open in missing directory", Open(dir / "nodir/none.lib", 0), 3},
        {"open through a file", Open(dir / "plain/x", 0), 3},
        {"create in missing directory", Create(dir / "nodir/new.ini"), 3},
        {"open a directory", Open(dir / "sub", 0), 5},
        {"create over a directory", Create(dir / "sub"), 5},
        {"create a directory entry", Create(dir / "d", 0x10), 5},
        {"delete missing file", Remove(dir / "none"), 2},
        {"delete in missing directory", Remove(dir / "nodir/none"), 3},
        {"delete a directory", Remove(dir / "sub"), 5},
        {"rename missing file", Rename(dir / "none", dir / "other"), 2},
        {"rename into missing directory", Rename(dir / "plain", dir / "nodir/x"), 3},
        {"read bad handle", Read(9, &byte, 1), 6},
        {"read handle out of range", Read(200, &byte, 1), 6},
        {"write bad handle", Write(7, "x"), 6},
        {"seek bad handle", Seek(5, 0, 0), 6},
        {"commit bad handle", Commit(19), 6},
        {"close bad handle", Close(5), 6},
        {"unknown function", Call(Registers{.ax = 0x9900}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.r.Carry());
        EXPECT_EQ(c.r.ax, c.code);
    }
    // A failed open or create must not use up a handle.
    EXPECT_EQ(pc.Machine().DosServices().OpenHandles(), 0);
    EXPECT_FALSE(fs::exists(dir / "d"));
}

TEST_F(DosTest, ReadOnlyDirectoryDeniesCreate)
{
    if (RunningAsRoot()) GTEST_SKIP() << "root writes into read-only directories";
    fs::create_directory(dir / "ro");
    fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    const Registers r = Create(dir / "ro/new.ini");
    // The permissions come back before the checks, so the directory can be cleaned up whatever
    // they find.
    fs::permissions(dir / "ro", fs::perms::owner_all);
    EXPECT_TRUE(r.Carry());
    EXPECT_EQ(r.ax, 5);
}

TEST_F(DosTest, SuccessClearsACarryLeftSet)
{
    Spit(dir / "f", "x");
    // The block is filled by hand because the Open helper starts from cleared flags.
    Registers r{};
    r.ax = 0x3D00;
    r.flags = Flag::Carry;
    // Kept in a variable so that the pointer in r stays valid through the call.
    const std::string name = dir / "f";
    r.ptr = const_cast<char*>(name.c_str());
    r = Call(r);
    EXPECT_FALSE(r.Carry());
    Close(r.ax);
}

TEST_F(DosTest, TooManyOpenFiles)
{
    const std::string path = dir / "many";
    Spit(path, "x");
    std::vector<uint16_t> handles;
    // Fifteen opens fill handles 5 to 19, the whole table less the five devices.
    for (int i = 0; i < 15; ++i) {
        const Registers r = Open(path, 0);
        ASSERT_FALSE(r.Carry()) << "open " << i;
        handles.push_back(r.ax);
    }
    EXPECT_EQ(handles.back(), 19);
    Registers r = Open(path, 0);
    EXPECT_TRUE(r.Carry());
    EXPECT_EQ(r.ax, 4);
    // The full table must be noticed before the host creates anything, or an empty file would stay
    // behind.
    r = Create(dir / "another");
    EXPECT_TRUE(r.Carry());
    EXPECT_EQ(r.ax, 4);
    EXPECT_FALSE(fs::exists(dir / "another"));
    // handles[3] is handle 8. Once closed it is the only free slot, so the next open has to return
    // it.
    Close(handles[3]);
    EXPECT_EQ(Open(path, 0).ax, handles[3]);
}

TEST_F(DosTest, NamesMatchIgnoringCase)
{
    Spit(dir / "tesserium.lib", "library");
    char buffer[8] = {};
    for (const char* name : {"tesserium.lib", "TESSERIUM.LIB", "Tesserium.Lib"}) {
        SCOPED_TRACE(name);
        const Registers r = Open(dir / name, 0);
        ASSERT_FALSE(r.Carry());
        EXPECT_EQ(Read(r.ax, buffer, 7).ax, 7);
        EXPECT_EQ(std::string(buffer, 7), "library");
        Close(r.ax);
    }
    EXPECT_EQ(pc.Machine().DosServices().Resolve(dir / "TESSERIUM.LIB"), dir / "tesserium.lib");
    // With no match the name comes back unchanged, which lets a create make a new file under the
    // spelling asked for.
    EXPECT_EQ(pc.Machine().DosServices().Resolve(dir / "OTHER.LIB"), dir / "OTHER.LIB");
}

// This needs a case-sensitive file system for the scratch directory; elsewhere the two names would
// be one file.
TEST_F(DosTest, ExactNameWinsAndTiesGoToTheFirstInByteOrder)
{
    Spit(dir / "tesserium.ini", "lower");
    Spit(dir / "Tesserium.ini", "mixed");
    const pc::Dos& dos = pc.Machine().DosServices();
    EXPECT_EQ(dos.Resolve(dir / "tesserium.ini"), dir / "tesserium.ini");
    EXPECT_EQ(dos.Resolve(dir / "Tesserium.ini"), dir / "Tesserium.ini");
    // Neither entry is an exact match, and capital T (54h) sorts before small t (74h), so the
    // mixed-case file is chosen.
    EXPECT_EQ(dos.Resolve(dir / "TESSERIUM.INI"), dir / "Tesserium.ini");
}

TEST_F(DosTest, CreateReplacesTheFileThatMatches)
{
    Spit(dir / "tesserium.ini", "[SETUP]\r\nOld=1\r\n");
    const Registers r = Create(dir / "TESSERIUM.INI");
    ASSERT_FALSE(r.Carry());
    EXPECT_EQ(Write(r.ax, "new").ax, 3);
    Close(r.ax);
    EXPECT_EQ(ReadFile(dir / "tesserium.ini"), "new");
    // A single entry shows that the create emptied the existing file instead of adding a second
    // one that differs in case.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);

    EXPECT_FALSE(Rename(dir / "TESSERIUM.INI", dir / "settings.bak").Carry());
    EXPECT_EQ(ReadFile(dir / "settings.bak"), "new");
    EXPECT_FALSE(Remove(dir / "SETTINGS.BAK").Carry());
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST_F(DosTest, RenameReplacesTheMatchOfTheNewName)
{
    Spit(dir / "tesserium.ini", "old");
    Spit(dir / "new.tmp", "fresh");
    EXPECT_FALSE(Rename(dir / "new.tmp", dir / "TESSERIUM.INI").Carry());
    EXPECT_EQ(ReadFile(dir / "tesserium.ini"), "fresh");
    EXPECT_FALSE(fs::exists(dir / "new.tmp"));
    // The new name was resolved to the existing spelling, so the rename replaced that file and
    // left one entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST_F(DosTest, LongNamesAreNeverCut)
{
    fs::path deep = dir.Path();
    // Six components of 50 letters with their separators come to 306 characters, and the file name
    // adds 13 more, while each single component stays short.
    for (int i = 0; i < 6; ++i) deep /= std::string(50, static_cast<char>('a' + i));
    fs::create_directories(deep);
    const std::string path = (deep / "TESSERIUM.INI").string();
    ASSERT_GT(path.size(), 300u);
    Registers r = Create(path);
    ASSERT_FALSE(r.Carry()) << "error " << r.ax;
    Write(r.ax, "deep");
    Close(r.ax);
    EXPECT_EQ(ReadFile(path), "deep");
    r = Open((deep / "tesserium.ini").string(), 0);
    EXPECT_FALSE(r.Carry());
    Close(r.ax);
}

TEST_F(DosTest, StandardHandles)
{
    testing::internal::CaptureStdout();
    Registers r = Write(1, "File not found: X.LIB\r\n");
    // The capture ends before the checks so that their failure messages are not swallowed with it.
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(r.Carry());
    // The text has 21 characters, and CR and LF make 23.
    EXPECT_EQ(r.ax, 23);
    EXPECT_EQ(out, "File not found: X.LIB\r\n");

    testing::internal::CaptureStderr();
    Write(2, "oops");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "oops");

    char byte = 0;
    r = Read(0, &byte, 1);
    EXPECT_FALSE(r.Carry());
    EXPECT_EQ(r.ax, 0);
    EXPECT_EQ(Write(4, "dropped").ax, 7);
    EXPECT_FALSE(Close(4).Carry());
    EXPECT_EQ(Write(4, "x").ax, 6);  // closed now: invalid handle
}

TEST_F(DosTest, TimeOfDay)
{
    // The start time is given in hundredths of a second since midnight.
    pc.Host().SetStartTime(((23 * 60 + 59) * 60 + 58) * 100 + 99);  // 23:59:58.99
    Registers r = Call(Registers{.ax = 0x2C00});
    EXPECT_EQ(r.ch(), 23);
    EXPECT_EQ(r.cl(), 59);
    EXPECT_EQ(r.dh(), 58);
    EXPECT_EQ(r.dl(), 99);
    // 1.01 seconds are 101 hundredths, which take 23:59:58.99 exactly to 24:00:00.00; that must
    // read as zero in all four fields.
    pc.Host().AdvanceMicros(1'010'000);  // past midnight
    r = Call(Registers{.ax = 0x2C00});
    EXPECT_EQ(r.cx, 0x0000);
    EXPECT_EQ(r.dh(), 0);
    EXPECT_EQ(r.dl(), 0);
}

TEST_F(DosTest, VectorsAndTerminate)
{
    static int calls = 0;
    // The handler is not run here: the test only compares what was stored with what comes back.
    const FarProc handler{[](void*, Registers&) { ++calls; }, nullptr};
    Registers r{.ax = 0x2505};
    r.proc = handler;
    Call(r);
    EXPECT_EQ(pc.Machine().Vector(0x05), handler);
    r = Call(Registers{.ax = 0x3505});
    EXPECT_EQ(r.proc, handler);

    // On this fixture's machine termination arrives as an exception carrying the exit code from
    // AL, so a normal return is a failure.
    try {
        Call(Registers{.ax = 0x4C07});
        ADD_FAILURE() << "terminate returned";
    } catch (const ProcessEnded& end) {
        EXPECT_EQ(end.exitCode, 7);
    }
}

TEST_F(DosTest, HostFaultsSurfaceAsDosErrors)
{
    // Declared before dos because dos keeps a reference to it and closes leftover files through it
    // when destroyed.
    host::FaultFiles faults(host::PosixFiles());
    pc::Dos dos(pc.Machine(), faults);
    dos_ = &dos;

    const uint16_t handle = Create(dir / "TESSERIUM.INI").ax;
    // The first write from here on succeeds and the second fails.
    faults.Fail(host::FaultFiles::Op::Write, 2, host::FileError::WriteFault);
    EXPECT_EQ(Write(handle, "[SETUP]\r\n").ax, 9);
    Registers r = Write(handle, "WaitAtStartup=500\r\n");
    EXPECT_TRUE(r.Carry());
    EXPECT_EQ(r.ax, 29);
    // The first line is 9 bytes long, and the failed write must not have moved the position beyond
    // it.
    EXPECT_EQ(Position(Seek(handle, 1, 0)), 9u);

    faults.LimitSpace(4);  // a full disk: a short count, then a write fault
    r = Write(handle, "IntroMessage=ON\r\n");
    // A partial write is no error to DOS: carry stays clear, and only AX, 4 of the 17 bytes asked
    // for, tells the caller.
    EXPECT_FALSE(r.Carry());
    EXPECT_EQ(r.ax, 4);
    r = Write(handle, "x");
    EXPECT_TRUE(r.Carry());
    EXPECT_EQ(r.ax, 29);

    faults.Fail(host::FaultFiles::Op::Commit, 1, host::FileError::WriteFault);
    r = Commit(handle);
    EXPECT_TRUE(r.Carry());
    EXPECT_EQ(r.ax, 29);
    // A failed commit leaves the handle open, so it can still be closed normally.
    EXPECT_FALSE(Close(handle).Carry());
    // The file holds the first line and the four bytes that fitted, and nothing from the writes
    // that failed.
    EXPECT_EQ(ReadFile(dir / "TESSERIUM.INI"), "[SETUP]\r\nIntr");
    EXPECT_EQ(dos.OpenHandles(), 0);
}

}  // namespace
