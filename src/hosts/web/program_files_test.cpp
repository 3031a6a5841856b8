/*
 * Tests InstallFile on real files in a scratch directory: replacing a file, keeping one, and the
 * two ways a copy can fail. Each test sets up its files through dir_, calls InstallFile and then
 * looks at the directory or the error text.
 */
#include "hosts/web/program_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/scratch_dir.h"

namespace web {
namespace {

class ProgramFilesTest : public testing::Test {
protected:
    ScratchDir dir_;
};

TEST_F(ProgramFilesTest, ReplacingCopiesWithAFixedTimeStamp)
{
    dir_.Write("built.lib", "new library");
    dir_.Write("tesserium.lib", "old library");
    std::string error;
    ASSERT_TRUE(InstallFile(dir_ / "built.lib", dir_ / "tesserium.lib", true, error)) << error;
    EXPECT_EQ(dir_.Read("tesserium.lib"), "new library");
    struct stat st {};
    ASSERT_EQ(::stat((dir_ / "tesserium.lib").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 0);
}

// Keeping still copies when no file is there, which the first half shows; the second half has only
// the upper-case name in place. It needs a file system that tells the two names apart, or the
// unlink would remove the user's file as well.
TEST_F(ProgramFilesTest, KeepingLeavesAFileOfAnyCaseInPlace)
{
    dir_.Write("default.ini", "defaults");
    std::string error;
    ASSERT_TRUE(InstallFile(dir_ / "default.ini", dir_ / "tesserium.ini", false, error)) << error;
    EXPECT_EQ(dir_.Read("tesserium.ini"), "defaults");

    dir_.Write("tesserium.ini", "");
    dir_.Write("TESSERIUM.INI", "the user's");
    ::unlink((dir_ / "tesserium.ini").c_str());
    ASSERT_TRUE(InstallFile(dir_ / "default.ini", dir_ / "tesserium.ini", false, error)) << error;
    EXPECT_EQ(dir_.Read("TESSERIUM.INI"), "the user's");
    // The lower-case name must not appear beside the kept file.
    EXPECT_NE(access((dir_ / "tesserium.ini").c_str(), F_OK), 0);
}

TEST_F(ProgramFilesTest, AFailedCopySaysWhichFile)
{
    std::string error;
    EXPECT_FALSE(InstallFile(dir_ / "missing.lib", dir_ / "tesserium.lib", true, error));
    EXPECT_NE(error.find("missing.lib"), std::string::npos) << error;
    dir_.Write("built.lib", "x");
    // The source is readable now, so the failure comes from the target: opening it creates a file
    // but not the directories above it.
    EXPECT_FALSE(InstallFile(dir_ / "built.lib", dir_ / "no/such/dir/tesserium.lib", true, error));
    EXPECT_NE(error.find("no/such/dir/tesserium.lib"), std::string::npos) << error;
}

}  // namespace
}  // namespace web
