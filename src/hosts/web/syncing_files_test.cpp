/*
 * Tests when SyncingFiles calls its hook, with real files underneath and a hook that only counts.
 * The tests compare changes_ before and after each step, so a missing call shows up as well as one
 * too many.
 */
#include "hosts/web/syncing_files.h"

#include <gtest/gtest.h>

#include <string>

#include "hosts/posix/posix_files.h"
#include "support/scratch_dir.h"

namespace web {
namespace {

using host::FileError;

class SyncingFilesTest : public testing::Test {
protected:
    // The hook holds a pointer to the fixture and counts in changes_, which is declared before
    // files_ and so outlives it.
    SyncingFilesTest() : files_(host::PosixFiles(), [this] { ++changes_; }) {}
    // Returns the descriptor still open and marked as changed; the caller has to commit or close
    // it to see the hook run.
    int Write(const char* name, const char* text)
    {
        FileError error;
        const int fd = files_.Create(dir_ / name, error);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to
        // return one.
        EXPECT_GE(fd, 0);
        EXPECT_EQ(files_.Write(fd, text, static_cast<uint32_t>(std::char_traits<char>::length(text)), error),
                  static_cast<int64_t>(std::char_traits<char>::length(text)));
        return fd;
    }

    ScratchDir dir_;
    int changes_ = 0;
    SyncingFiles files_;
};

TEST_F(SyncingFilesTest, AWrittenFileIsKeptWhenClosedOrCommitted)
{
    const int fd = Write("a.ini", "[SETUP]\r\n");
    EXPECT_EQ(changes_, 0);  // nothing reaches storage while the file is being written
    EXPECT_EQ(files_.Commit(fd), FileError::None);
    EXPECT_EQ(changes_, 1);
    EXPECT_EQ(files_.Close(fd), FileError::None);
    EXPECT_EQ(changes_, 1);  // nothing new since the commit

    FileError error;
    const int again = files_.Open(dir_ / "a.ini", host::HostFiles::Mode::ReadWrite, error);
    ASSERT_GE(again, 0);
    // Open leaves the descriptor unmarked; this one byte marks it, so the close below brings the
    // count from 1 to 2.
    EXPECT_EQ(files_.Write(again, "x", 1, error), 1);
    EXPECT_EQ(files_.Close(again), FileError::None);
    EXPECT_EQ(changes_, 2);
}

TEST_F(SyncingFilesTest, ReadingAndFailedCallsChangeNothing)
{
    EXPECT_EQ(files_.Close(Write("b.ini", "x")), FileError::None);
    // The close above has already counted once, so the rest is measured from here.
    const int before = changes_;
    FileError error;
    const int fd = files_.Open(dir_ / "b.ini", host::HostFiles::Mode::Read, error);
    ASSERT_GE(fd, 0);
    char byte = 0;
    EXPECT_EQ(files_.Read(fd, &byte, 1, error), 1);
    EXPECT_EQ(files_.Commit(fd), FileError::None);
    EXPECT_EQ(files_.Close(fd), FileError::None);
    EXPECT_EQ(files_.Remove(dir_ / "missing.ini"), FileError::FileNotFound);
    EXPECT_EQ(files_.Rename(dir_ / "missing.ini", dir_ / "c.ini"), FileError::FileNotFound);
    EXPECT_LT(files_.Create(dir_ / "no/such/dir.ini", error), 0);
    EXPECT_EQ(changes_, before);
}

// The count goes up by one at each step: the close of a file that was created but never written,
// then the rename, then the removal.
TEST_F(SyncingFilesTest, AnEmptyNewFileRemovalsAndRenamesAreKept)
{
    FileError error;
    const int fd = files_.Create(dir_ / "empty.ini", error);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(files_.Close(fd), FileError::None);
    EXPECT_EQ(changes_, 1);
    EXPECT_EQ(files_.Rename(dir_ / "empty.ini", dir_ / "moved.ini"), FileError::None);
    EXPECT_EQ(changes_, 2);
    EXPECT_EQ(files_.Remove(dir_ / "moved.ini"), FileError::None);
    EXPECT_EQ(changes_, 3);
}

}  // namespace
}  // namespace web
