#include "hosts/web/program_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "host/host_files.h"
#include "hosts/posix/posix_files.h"

namespace web {
namespace {

class ProgramFilesTest : public testing::Test {
protected:
    ProgramFilesTest()
    {
        char name[] = "/tmp/tesserium-web-XXXXXX";
        dir_ = ::mkdtemp(name);
    }
    ~ProgramFilesTest() override
    {
        for (const std::string& entry : host::PosixFiles().List(dir_)) ::unlink((dir_ + "/" + entry).c_str());
        ::rmdir(dir_.c_str());
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    void Put(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }
    std::string Get(const std::string& name) const
    {
        std::ostringstream text;
        text << std::ifstream(Path(name)).rdbuf();
        return text.str();
    }

    std::string dir_;
};

TEST_F(ProgramFilesTest, ReplacingCopiesWithAFixedTimeStamp)
{
    Put("built.lib", "new library");
    Put("tesserium.lib", "old library");
    std::string error;
    ASSERT_TRUE(InstallFile(Path("built.lib"), Path("tesserium.lib"), true, error)) << error;
    EXPECT_EQ(Get("tesserium.lib"), "new library");
    struct stat st {};
    ASSERT_EQ(::stat(Path("tesserium.lib").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 0);
}

TEST_F(ProgramFilesTest, KeepingLeavesAFileOfAnyCaseInPlace)
{
    Put("default.ini", "defaults");
    std::string error;
    ASSERT_TRUE(InstallFile(Path("default.ini"), Path("tesserium.ini"), false, error)) << error;
    EXPECT_EQ(Get("tesserium.ini"), "defaults");

    Put("tesserium.ini", "");
    Put("TESSERIUM.INI", "the user's");
    ::unlink(Path("tesserium.ini").c_str());
    ASSERT_TRUE(InstallFile(Path("default.ini"), Path("tesserium.ini"), false, error)) << error;
    EXPECT_EQ(Get("TESSERIUM.INI"), "the user's");
    EXPECT_NE(access(Path("tesserium.ini").c_str(), F_OK), 0);
}

TEST_F(ProgramFilesTest, AFailedCopySaysWhichFile)
{
    std::string error;
    EXPECT_FALSE(InstallFile(Path("missing.lib"), Path("tesserium.lib"), true, error));
    EXPECT_NE(error.find("missing.lib"), std::string::npos) << error;
    Put("built.lib", "x");
    EXPECT_FALSE(InstallFile(Path("built.lib"), Path("no/such/dir/tesserium.lib"), true, error));
    EXPECT_NE(error.find("no/such/dir/tesserium.lib"), std::string::npos) << error;
}

}  // namespace
}  // namespace web
