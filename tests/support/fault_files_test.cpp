/*
 * Checks the failure plans and the space limit against real files in a scratch folder. Each test
 * arms a fault, makes calls through the wrapper, then compares the reported errors with what the
 * folder really holds. The fixture's error field is shared by the calls, so it shows the outcome
 * of the latest one that was given it.
 */
#include "support/fault_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "hosts/posix/posix_files.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using host::FaultFiles;
using host::FileError;

class FaultFilesTest : public testing::Test {
protected:
    int64_t Write(int fd, const std::string& bytes)
    {
        return faults.Write(fd, bytes.data(), static_cast<uint32_t>(bytes.size()), error);
    }

    ScratchDir dir_;
    FaultFiles faults{host::PosixFiles()};
    FileError error = FileError::None;
};

TEST_F(FaultFilesTest, NthWriteFailsAndStickyKeepsFailing)
{
    const int fd = faults.Create(dir_ / "f", error);
    ASSERT_GE(fd, 0);
    // The Create above does not use up this plan, because each operation has its own countdown.
    faults.Fail(FaultFiles::Op::Write, 2, FileError::WriteFault);
    EXPECT_EQ(Write(fd, "a"), 1);
    EXPECT_EQ(Write(fd, "b"), -1);
    EXPECT_EQ(error, FileError::WriteFault);
    EXPECT_EQ(Write(fd, "c"), 1);  // one failure only

    // The count starts afresh here: nth 1 means the next write, although three have already been
    // made.
    faults.Fail(FaultFiles::Op::Write, 1, FileError::AccessDenied, true);
    EXPECT_EQ(Write(fd, "d"), -1);
    EXPECT_EQ(Write(fd, "e"), -1);
    EXPECT_EQ(error, FileError::AccessDenied);
    faults.Heal();
    EXPECT_EQ(Write(fd, "f"), 1);
    faults.Close(fd);
    EXPECT_EQ(dir_.Read("f"), "acf");
    // All six attempts count, the three failed ones and those before Heal included, but only a, c
    // and f reached the file.
    EXPECT_EQ(faults.Calls(FaultFiles::Op::Write), 6);
    EXPECT_EQ(faults.BytesWritten(), 3u);
}

TEST_F(FaultFilesTest, FullDisk)
{
    for (const bool shortWrite : {true, false}) {
        SCOPED_TRACE(shortWrite ? "short write" : "whole write fails");
        const int fd = faults.Create(dir_ / "f", error);
        // LimitSpace also clears the full state, so both rounds start with exactly 5 bytes of
        // room.
        faults.LimitSpace(5, shortWrite);
        EXPECT_EQ(Write(fd, "abc"), 3);
        // After "abc" 2 bytes of room remain for 4: either "de" is written and 2 returned, or
        // nothing is.
        EXPECT_EQ(Write(fd, "defg"), shortWrite ? 2 : -1);
        // In the second round one byte would still fit, yet the disk counts as full after the
        // first refusal.
        EXPECT_EQ(Write(fd, "h"), -1);
        EXPECT_EQ(error, FileError::WriteFault);
        EXPECT_EQ(Write(fd, ""), 0);
        faults.Close(fd);
        EXPECT_EQ(dir_.Read("f"), shortWrite ? "abcde" : "abc");
        faults.Heal();
    }
}

TEST_F(FaultFilesTest, FailedCallsTouchNothing)
{
    faults.Fail(FaultFiles::Op::Create, 1, FileError::AccessDenied);
    EXPECT_LT(faults.Create(dir_ / "new", error), 0);
    EXPECT_EQ(error, FileError::AccessDenied);
    EXPECT_FALSE(fs::exists(dir_ / "new"));

    const int fd = faults.Create(dir_ / "new", error);
    ASSERT_GE(fd, 0);
    faults.Fail(FaultFiles::Op::Commit, 1, FileError::WriteFault);
    EXPECT_EQ(faults.Commit(fd), FileError::WriteFault);
    EXPECT_EQ(faults.Commit(fd), FileError::None);
    faults.Fail(FaultFiles::Op::Close, 1, FileError::WriteFault);
    EXPECT_EQ(faults.Close(fd), FileError::WriteFault);
    // Only a descriptor already closed underneath gives this error, as the plan was spent on the
    // first close.
    EXPECT_EQ(faults.Close(fd), FileError::InvalidHandle);  // it was closed all the same

    faults.Fail(FaultFiles::Op::Rename, 1, FileError::AccessDenied);
    EXPECT_EQ(faults.Rename(dir_ / "new", dir_ / "moved"), FileError::AccessDenied);
    EXPECT_TRUE(fs::exists(dir_ / "new"));
    EXPECT_FALSE(fs::exists(dir_ / "moved"));
    EXPECT_EQ(faults.Rename(dir_ / "new", dir_ / "moved"), FileError::None);
    EXPECT_TRUE(fs::exists(dir_ / "moved"));
}

}  // namespace
