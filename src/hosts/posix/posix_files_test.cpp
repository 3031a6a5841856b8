/*
 * Tests the POSIX file system through the HostFiles interface, on real files in a scratch folder.
 * The tests pin down how system errors become FileError values, which kinds of file may be opened,
 * and that creating a file replaces what stood at its name. Some calls report through an error
 * argument and others return the FileError itself, so both ways are checked.
 */
#include "hosts/posix/posix_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "host/host_files.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using host::FileError;
using Mode = host::HostFiles::Mode;

// googletest builds a new fixture for each test, so dir_ starts afresh, while files is the one
// instance of the whole process. That instance has no fields, so nothing carries over from test to
// test through it.
class PosixFilesTest : public testing::Test {
protected:
    host::HostFiles& files = host::PosixFiles();
    ScratchDir dir_;
};

TEST_F(PosixFilesTest, CreateWriteReadSeekSize)
{
    FileError error = FileError::None;
    const int fd = files.Create(dir_ / "a.bin", error);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(error, FileError::None);
    EXPECT_EQ(files.Write(fd, "hello world", 11, error), 11);
    EXPECT_EQ(files.Size(fd, error), 11);
    // Position 6 of the 11 bytes leaves 5, world. Asking for 32 therefore gives a short count of
    // 5, and the next read gives 0: the end of the file is no error.
    EXPECT_EQ(files.Seek(fd, 6, error), 6);
    char buffer[32] = {};
    EXPECT_EQ(files.Read(fd, buffer, sizeof buffer, error), 5);
    EXPECT_EQ(std::string(buffer, 5), "world");
    EXPECT_EQ(files.Read(fd, buffer, sizeof buffer, error), 0);
    EXPECT_EQ(error, FileError::None);
    EXPECT_EQ(files.Commit(fd), FileError::None);
    EXPECT_EQ(files.Close(fd), FileError::None);

    // The first exclusive open meets the old file (EEXIST), which is then unlinked, and the second
    // try makes an empty one.
    const int again = files.Create(dir_ / "a.bin", error);  // truncates
    EXPECT_EQ(files.Size(again, error), 0);
    EXPECT_EQ(files.Close(again), FileError::None);
}

TEST_F(PosixFilesTest, DescriptorsAreNotInherited)
{
    dir_.Write("f", "x");
    FileError error = FileError::None;
    const int fd = files.Open(dir_ / "f", Mode::Read, error);
    ASSERT_GE(fd, 0);
    // Close-on-exec keeps the descriptor out of programs this process starts. O_NONBLOCK serves
    // only the open itself, so that a FIFO cannot hang it, and must be off again once the file is
    // handed out.
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    files.Close(fd);
}

// A missing name is judged by its parent folder: for none the folder exists, so the file is not
// found, while for nodir/none the folder itself is missing, so the path is not found. Using plain
// as a folder fails with ENOTDIR, which is also a path error.
TEST_F(PosixFilesTest, ErrorsInDosCodes)
{
    fs::create_directory(dir_ / "sub");
    dir_.Write("plain", "x");
    FileError error = FileError::None;
    struct Case {
        const char* what;
        FileError got;
        FileError want;
    };
    // Each helper insists on a negative descriptor, then returns the error that the call has just
    // left in the shared variable.
    const auto open = [&](const std::string& name, Mode mode) {
        EXPECT_LT(files.Open(dir_ / name, mode, error), 0);
        return error;
    };
    const auto create = [&](const std::string& name) {
        EXPECT_LT(files.Create(dir_ / name, error), 0);
        return error;
    };
    char byte = 0;
    const int closed = 1000;  // no such descriptor
    // The calls run here, not in the loop below. A braced list is evaluated in order, so each row
    // copies the shared error before the next call overwrites it; in the rows for Read, Write,
    // Seek and Size the comma operator makes the call first and then takes its error.
    const Case cases[] = {
        {"missing file", open("none", Mode::Read), FileError::FileNotFound},
        {"missing directory", open("nodir/none", Mode::Read), FileError::PathNotFound},
        {"a file as directory", open("plain/none", Mode::Read), FileError::PathNotFound},
        {"create in missing directory", create("nodir/new"), FileError::PathNotFound},
        {"open a directory", open("sub", Mode::Read), FileError::AccessDenied},
        {"open a directory to write", open("sub", Mode::ReadWrite), FileError::AccessDenied},
        {"create over a directory", create("sub"), FileError::AccessDenied},
        {"remove missing", files.Remove(dir_ / "none"), FileError::FileNotFound},
        {"remove in missing directory", files.Remove(dir_ / "nodir/x"), FileError::PathNotFound},
        {"remove a directory", files.Remove(dir_ / "sub"), FileError::AccessDenied},
        {"rename missing", files.Rename(dir_ / "none", dir_ / "x"), FileError::FileNotFound},
        {"rename from missing directory", files.Rename(dir_ / "nodir/a", dir_ / "x"), FileError::PathNotFound},
        {"rename to missing directory", files.Rename(dir_ / "plain", dir_ / "nodir/x"), FileError::PathNotFound},
        {"rename over a directory", files.Rename(dir_ / "plain", dir_ / "sub"), FileError::AccessDenied},
        {"read bad descriptor", (files.Read(closed, &byte, 1, error), error), FileError::InvalidHandle},
        {"write bad descriptor", (files.Write(closed, &byte, 1, error), error), FileError::InvalidHandle},
        {"seek bad descriptor", (files.Seek(closed, 0, error), error), FileError::InvalidHandle},
        {"size bad descriptor", (files.Size(closed, error), error), FileError::InvalidHandle},
        {"close bad descriptor", files.Close(closed), FileError::InvalidHandle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Compared as numbers, so that a failure prints readable values.
        EXPECT_EQ(static_cast<int>(c.got), static_cast<int>(c.want));
    }
    // plain was the source of two refused renames and must still be there unchanged.
    EXPECT_EQ(dir_.Read("plain"), "x");
}

TEST_F(PosixFilesTest, SeekBeforeTheStartFails)
{
    FileError error = FileError::None;
    const int fd = files.Create(dir_ / "s", error);
    // lseek refuses a negative position with EINVAL; as that is not EBADF, it is reported as a
    // seek error and not as a bad handle.
    EXPECT_EQ(files.Seek(fd, -1, error), -1);
    EXPECT_EQ(error, FileError::SeekError);
    files.Close(fd);
}

TEST_F(PosixFilesTest, ReadOnlyDirectory)
{
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    fs::create_directory(dir_ / "ro");
    dir_.Write("ro/kept", "x");
    // Adding or removing a name needs write permission on the folder, whatever the file's own
    // permissions are, so Create and Remove are both refused. Read and search permission stay, so
    // the folder can still be looked into.
    fs::permissions(dir_ / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    FileError error = FileError::None;
    EXPECT_LT(files.Create(dir_ / "ro/new", error), 0);
    EXPECT_EQ(error, FileError::AccessDenied);
    EXPECT_EQ(files.Remove(dir_ / "ro/kept"), FileError::AccessDenied);
}

// Only a regular file opens: a FIFO, a device or a link to one is no file (nor can it hang
// the open), a directory cannot be opened as one.
TEST_F(PosixFilesTest, OnlyRegularFilesOpen)
{
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir_ / "zero");
    fs::create_symlink(dir_ / "pipe", dir_ / "pipe-link");
    fs::create_directory(dir_ / "sub");
    fs::create_symlink(dir_ / "sub", dir_ / "sub-link");
    struct Case {
        const char* name;
        Mode mode;
        FileError error;
    };
    // Opening the FIFO to read succeeds at once without blocking, and the check for a regular file
    // then turns it away. Opening it to write fails in open itself with ENXIO, which falls to the
    // default, AccessDenied. Links are followed, so what they point to is judged: a directory
    // gives AccessDenied, a device FileNotFound.
    for (const Case& c : {
             Case{"pipe", Mode::Read, FileError::FileNotFound},
             Case{"pipe", Mode::Write, FileError::AccessDenied},  // nobody reads it: refused before it is looked at
             Case{"pipe-link", Mode::Read, FileError::FileNotFound},
             Case{"zero", Mode::Read, FileError::FileNotFound},
             Case{"zero", Mode::ReadWrite, FileError::FileNotFound},
             Case{"sub-link", Mode::Read, FileError::AccessDenied},
         }) {
        // Names come up more than once in the table, so the mode is needed to tell the cases
        // apart.
        SCOPED_TRACE(testing::Message() << c.name << " mode " << static_cast<int>(c.mode));
        FileError error = FileError::None;
        EXPECT_LT(files.Open(dir_ / c.name, c.mode, error), 0);
        EXPECT_EQ(error, c.error);
    }
    // Devices named directly are refused like those behind a link.
    for (const char* device : {"/dev/zero", "/dev/null"}) {
        FileError error = FileError::None;
        EXPECT_LT(files.Open(device, Mode::Read, error), 0) << device;
        EXPECT_EQ(error, FileError::FileNotFound) << device;
    }
}

// Create always makes a fresh file: a link at the name is replaced, never written through.
TEST_F(PosixFilesTest, CreateNeverFollowsALinkAtTheName)
{
    dir_.Write("victim", "precious");
    // Create must unlink the link itself and put a regular file in its place. Written through the
    // link without truncation, new would turn precious into newcious.
    fs::create_symlink(dir_ / "victim", dir_ / "x.tmp");
    FileError error = FileError::None;
    const int fd = files.Create(dir_ / "x.tmp", error);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(files.Write(fd, "new", 3, error), 3);
    files.Close(fd);
    EXPECT_EQ(dir_.Read("victim"), "precious");
    EXPECT_EQ(dir_.Read("x.tmp"), "new");
    EXPECT_FALSE(fs::is_symlink(dir_ / "x.tmp"));
}

TEST_F(PosixFilesTest, ListAndLongPaths)
{
    fs::path deep = dir_.Path();
    // Six names of 60 characters with a slash each add 366 characters to the scratch path, so the
    // whole path surely passes 360.
    for (int i = 0; i < 6; ++i) deep /= std::string(60, static_cast<char>('a' + i));
    fs::create_directories(deep);
    const std::string path = (deep / "Tesserium.Ini").string();
    ASSERT_GT(path.size(), 360u);
    FileError error = FileError::None;
    const int fd = files.Create(path, error);
    ASSERT_GE(fd, 0) << static_cast<int>(error);
    files.Close(fd);
    dir_.Write("other", "");

    EXPECT_EQ(files.List(deep.string()), std::vector<std::string>{"Tesserium.Ini"});
    std::vector<std::string> top = files.List(dir_.Path());
    // readdir promises no order, so the names are sorted before they are compared.
    std::sort(top.begin(), top.end());
    EXPECT_EQ(top, (std::vector<std::string>{std::string(60, 'a'), "other"}));
    // A folder that cannot be opened lists as empty, with no error to tell the two apart.
    EXPECT_TRUE(files.List(dir_ / "nodir").empty());

    // An empty name lists the current directory. That directory belongs to the whole process, so
    // it is put back for the tests that follow.
    const fs::path before = fs::current_path();
    fs::current_path(deep);
    EXPECT_EQ(files.List(""), std::vector<std::string>{"Tesserium.Ini"});
    fs::current_path(before);
}

}  // namespace
