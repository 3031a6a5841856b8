/*
 * Checks the redirection against real files in a scratch folder, with the POSIX file system
 * underneath. The fixture builds a program folder and a home folder, and its RedirectedFiles
 * object sends tesserium.ini from the first into a configuration folder below the second. The
 * tests call through that object using program-folder names, then look at the disk directly to see
 * where the bytes, folders and modes ended up. The first test needs only the path mapping; the
 * others cover creating, missing folders, renaming and a blocked folder.
 */
#include "hosts/posix/redirected_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hosts/posix/posix_files.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using host::FileError;
using Mode = host::HostFiles::Mode;

// A program folder and a home folder in a scratch folder of their own; the files are
// moved from the program folder to home/.config/tesserium/, which does not exist yet.
class RedirectedFilesTest : public testing::Test {
protected:
    RedirectedFilesTest()
    {
        fs::create_directories(root_ / "prog");
        fs::create_directories(root_ / "home");
    }
    std::string Path(const std::string& name) const { return root_ / name; }
    std::string Prog() const { return Path("prog") + "/"; }
    std::string Config() const { return Path("home") + "/.config/tesserium/"; }
    // Gives the permission bits, or 0 when stat fails, so a missing folder cannot pass for one
    // with mode 0700.
    static unsigned ModeOf(const std::string& path)
    {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    // Creates or truncates the file through the given file system. A failed ASSERT here leaves
    // only this helper, and the calling test runs on with the failure recorded.
    void Write(host::HostFiles& files, const std::string& path, const std::string& text)
    {
        FileError error = FileError::None;
        const int fd = files.Create(path, error);
        ASSERT_GE(fd, 0) << path << ": error " << static_cast<int>(error);
        ASSERT_EQ(files.Write(fd, text.data(), static_cast<uint32_t>(text.size()), error),
                  static_cast<int64_t>(text.size()));
        ASSERT_EQ(files.Close(fd), FileError::None);
    }

    // Must stay declared before files: members are initialized in this order, and the arguments of
    // files call Prog() and Config(), which read root_.
    ScratchDir root_;
    host::RedirectedFiles files{host::PosixFiles(), Prog(), "tesserium.ini", Config()};
};

// Map only computes a string, so none of these paths has to exist. The cases vary one thing at a
// time: letter case, the companion's suffix, a longer or different name, and the directory part.
TEST_F(RedirectedFilesTest, MovesOnlyTheFileAndItsCompanionInTheProgramFolder)
{
    struct Case {
        std::string path;
        std::string expected;
    };
    const std::string prog = Prog();
    const std::string config = Config();
    for (const Case& c : {
             Case{prog + "tesserium.ini", config + "tesserium.ini"},
             Case{prog + "TESSERIUM.INI", config + "tesserium.ini"},  // one name in the new place
             Case{prog + "Tesserium.Ini.TMP", config + "tesserium.ini.tmp"},
             Case{prog + "tesserium.lib", prog + "tesserium.lib"},
             Case{prog + "tesserium.ini.bak", prog + "tesserium.ini.bak"},
             Case{prog + "xtesserium.ini", prog + "xtesserium.ini"},
             Case{prog + "sub/tesserium.ini", prog + "sub/tesserium.ini"},
             Case{prog + "./tesserium.ini", prog + "./tesserium.ini"},  // the folder is compared exactly
             Case{Path("PROG") + "/tesserium.ini", Path("PROG") + "/tesserium.ini"},
             Case{"tesserium.ini", "tesserium.ini"},
             Case{config + "tesserium.ini", config + "tesserium.ini"},
         }) {
        EXPECT_EQ(files.Map(c.path), c.expected) << c.path;
    }

    // Equal folders move nothing; a bare program name moves bare names.
    host::RedirectedFiles same(host::PosixFiles(), prog, "tesserium.ini", prog);
    // The upper-case spelling comes back untouched, which shows that the path was passed through
    // and not rebuilt from the stored name.
    EXPECT_EQ(same.Map(prog + "TESSERIUM.INI"), prog + "TESSERIUM.INI");
    host::RedirectedFiles bare(host::PosixFiles(), "", "tesserium.ini", config);
    // An empty source directory matches a path without any slash, and the next check shows that a
    // full path no longer matches.
    EXPECT_EQ(bare.Map("tesserium.ini"), config + "tesserium.ini");
    EXPECT_EQ(bare.Map(prog + "tesserium.ini"), prog + "tesserium.ini");
}

TEST_F(RedirectedFilesTest, CreateMakesThePrivateFolderAndWritesThere)
{
    // Sets a known mode that differs from 0700, whatever the umask gave, so the later check on
    // home can tell an untouched folder from a changed one.
    fs::permissions(root_ / "home", fs::perms(0755));
    Write(files, Prog() + "tesserium.ini", "[SETUP]\r\n");
    EXPECT_EQ(ReadFile(Config() + "tesserium.ini"), "[SETUP]\r\n");
    // The program folder stays empty even though the call named a file in it.
    EXPECT_TRUE(root_.Entries("prog").empty());
    EXPECT_EQ(ModeOf(Path("home/.config")), 0700u);
    EXPECT_EQ(ModeOf(Path("home/.config/tesserium")), 0700u);
    EXPECT_EQ(ModeOf(Path("home")), 0755u);  // folders that were there keep their mode

    // Reading back, truncating and listing through the same names.
    FileError error = FileError::None;
    // The file was created in lower case and is opened here with a mixed-case name; both map to
    // the same file on disk.
    int fd = files.Open(Prog() + "TESSERIUM.ini", Mode::Read, error);
    ASSERT_GE(fd, 0);
    // Seven characters of "[SETUP]" plus CR and LF make 9 bytes.
    EXPECT_EQ(files.Size(fd, error), 9);
    EXPECT_EQ(files.Close(fd), FileError::None);
    // The second Create must cut the old 9 bytes off, or the text would read "xSETUP]" and its
    // line end.
    Write(files, Prog() + "tesserium.ini", "x");
    EXPECT_EQ(ReadFile(Config() + "tesserium.ini"), "x");
    // List does not map its directory, so the moved file shows up only under its real folder.
    EXPECT_TRUE(files.List(Prog()).empty());
    EXPECT_EQ(files.List(Config()), std::vector<std::string>{"tesserium.ini"});
}

TEST_F(RedirectedFilesTest, AMissingFolderIsAMissingFile)
{
    FileError error = FileError::None;
    // Opening for writing does not make the folder either; only Create and a Rename onto the moved
    // name do.
    EXPECT_LT(files.Open(Prog() + "tesserium.ini", Mode::Write, error), 0);
    EXPECT_EQ(error, FileError::FileNotFound);
    EXPECT_EQ(files.Remove(Prog() + "tesserium.ini.tmp"), FileError::FileNotFound);
    // The source is moved and the target is not, so no folder is made and the missing source
    // folder is reported as a missing file.
    EXPECT_EQ(files.Rename(Prog() + "tesserium.ini.tmp", Path("elsewhere")), FileError::FileNotFound);
    EXPECT_FALSE(fs::exists(root_ / "home/.config"));  // looking makes nothing

    // Names that stay report what they always did.
    EXPECT_LT(files.Open(Prog() + "no/such.lib", Mode::Read, error), 0);
    // The folder "no" is missing, and since this name is not moved the inner error arrives
    // untranslated.
    EXPECT_EQ(error, FileError::PathNotFound);
}

// Follows a save: the companion is written beside the old file and then renamed over it, with both
// names mapped into the same folder.
TEST_F(RedirectedFilesTest, ARenameIntoPlaceReplacesTheFileInTheNewFolder)
{
    Write(files, Prog() + "tesserium.ini", "old");
    Write(files, Prog() + "tesserium.ini.tmp", "new");
    EXPECT_EQ(root_.Entries("home/.config/tesserium"),
              (std::vector<std::string>{"tesserium.ini", "tesserium.ini.tmp"}));
    EXPECT_EQ(files.Rename(Prog() + "tesserium.ini.tmp", Prog() + "tesserium.ini"), FileError::None);
    EXPECT_EQ(root_.Entries("home/.config/tesserium"), std::vector<std::string>{"tesserium.ini"});
    EXPECT_EQ(ReadFile(Config() + "tesserium.ini"), "new");
    EXPECT_TRUE(root_.Entries("prog").empty());

    // A rename onto the moved name from anywhere makes the folder first.
    fs::remove_all(root_ / "home/.config");
    root_.Write("made-elsewhere", "outside");
    // Only the target is mapped here, so the file leaves the scratch root for the configuration
    // folder that the rename has just made again.
    EXPECT_EQ(files.Rename(Path("made-elsewhere"), Prog() + "tesserium.ini"), FileError::None);
    EXPECT_EQ(ReadFile(Config() + "tesserium.ini"), "outside");
    EXPECT_EQ(ModeOf(Path("home/.config/tesserium")), 0700u);
}

TEST_F(RedirectedFilesTest, AFolderThatCannotBeMadeFailsTheCreate)
{
    // With a plain file at .config, mkdir reports EEXIST for it and the loop goes on; making
    // tesserium below it then fails with ENOTDIR, which becomes PathNotFound.
    root_.Write("home/.config", "a file where the folder should be");
    FileError error = FileError::None;
    EXPECT_LT(files.Create(Prog() + "tesserium.ini", error), 0);
    EXPECT_EQ(error, FileError::PathNotFound);
    // The source exists, so the error can only come from making the target folder. That happens
    // before the inner rename, which is why the source still has its text afterwards.
    EXPECT_EQ(files.Rename(Path("home/.config"), Prog() + "tesserium.ini"), FileError::PathNotFound);
    EXPECT_EQ(root_.Read("home/.config"), "a file where the folder should be");
    EXPECT_TRUE(root_.Entries("prog").empty());
}

}  // namespace
