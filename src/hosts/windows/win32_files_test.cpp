/*
 * Runs Win32Files against real files in a temporary folder, checking DOS errors, names in either
 * case, replacement by rename and the moved settings file. Each test declares its TempFolder
 * before its Win32Files, so the descriptors are closed before the folder is cleared. The helpers
 * ReadAll and WriteAll go through the HostFiles interface, so they exercise the open, size, read,
 * commit and close calls as well.
 */
#include "hosts/windows/win32_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "hosts/windows/wide_text.h"

namespace host {
namespace {

// A fresh folder of the test's own under the system's temporary folder, '/' at its end.
class TempFolder {
public:
    // The process id keeps test runs at the same time apart, and the counter keeps folders within
    // one run apart.
    TempFolder()
    {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        path_ = Narrow(base);
        std::replace(path_.begin(), path_.end(), '\\', '/');
        // GetTempPathW ends its path in a separator, so the folder's name follows directly.
        path_ += "tesserium-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(next_++) + "/";
        CreateDirectoryW(Widen(path_).c_str(), nullptr);
    }
    // Clears two levels, which is as deep as the tests build. Files go before their folder because
    // RemoveDirectoryW takes only an empty one. For a plain file the inner list is empty and
    // RemoveDirectoryW fails without harm, then Remove deletes it.
    ~TempFolder()
    {
        Win32Files files;
        for (const std::string& name : files.List(path_)) {
            const std::string inside = path_ + name + "/";
            for (const std::string& deeper : files.List(inside)) files.Remove(inside + deeper);
            RemoveDirectoryW(Widen(inside).c_str());
            files.Remove(path_ + name);
        }
        RemoveDirectoryW(Widen(path_).c_str());
    }
    const std::string& Path() const { return path_; }

private:
    static inline int next_ = 0;
    std::string path_;
};

// A failed open comes back as text, such as "<2>" for a file not found, so a comparison shows
// which error came instead of the contents.
std::string ReadAll(HostFiles& files, const std::string& path)
{
    FileError error = FileError::None;
    const int fd = files.Open(path, HostFiles::Mode::Read, error);
    if (fd < 0) return "<" + std::to_string(static_cast<int>(error)) + ">";
    std::string text(static_cast<size_t>(files.Size(fd, error)), '\0');
    files.Read(fd, text.data(), static_cast<uint32_t>(text.size()), error);
    files.Close(fd);
    return text;
}

void WriteAll(HostFiles& files, const std::string& path, const std::string& text)
{
    FileError error = FileError::None;
    const int fd = files.Create(path, error);
    // ASSERT_GE leaves just this helper when it fails; the calling test runs on.
    ASSERT_GE(fd, 0) << static_cast<int>(error);
    EXPECT_EQ(files.Write(fd, text.data(), static_cast<uint32_t>(text.size()), error),
              static_cast<int64_t>(text.size()));
    EXPECT_EQ(files.Commit(fd), FileError::None);
    EXPECT_EQ(files.Close(fd), FileError::None);
}

TEST(Win32Files, ReadsWritesAndSeeksWithDosErrorsAndNamesInEitherCase)
{
    TempFolder folder;
    Win32Files files;
    WriteAll(files, folder.Path() + "Tesserium.INI", "[SETUP]\r\n");
    EXPECT_EQ(ReadAll(files, folder.Path() + "TESSERIUM.ini"), "[SETUP]\r\n");
    FileError error = FileError::None;
    const int fd = files.Open(folder.Path() + "tesserium.ini", HostFiles::Mode::ReadWrite, error);
    ASSERT_GE(fd, 0);
    // Offset 1 skips the bracket of "[SETUP]", so the two bytes read next are "SE".
    EXPECT_EQ(files.Seek(fd, 1, error), 1);
    char two[2];
    EXPECT_EQ(files.Read(fd, two, 2, error), 2);
    EXPECT_EQ(std::string(two, 2), "SE");
    EXPECT_EQ(files.Seek(fd, -1, error), -1);
    EXPECT_EQ(error, FileError::SeekError);
    EXPECT_EQ(files.Close(fd), FileError::None);
    // The first close freed the slot, so the descriptor is refused from here on.
    EXPECT_EQ(files.Close(fd), FileError::InvalidHandle);
    EXPECT_EQ(files.Read(fd, two, 2, error), -1);
    EXPECT_EQ(error, FileError::InvalidHandle);

    EXPECT_EQ(files.Open(folder.Path() + "missing.lib", HostFiles::Mode::Read, error), -1);
    EXPECT_EQ(error, FileError::FileNotFound);
    // A missing folder must be told apart from a missing file, as the pair of checks here shows.
    EXPECT_EQ(files.Open(folder.Path() + "no-such-folder/missing.lib", HostFiles::Mode::Read, error), -1);
    EXPECT_EQ(error, FileError::PathNotFound);
    // The name keeps the case it was created with, though it was opened in two others.
    EXPECT_EQ(files.List(folder.Path()), std::vector<std::string>{"Tesserium.INI"});
    EXPECT_EQ(files.Remove(folder.Path() + "TESSERIUM.INI"), FileError::None);
    EXPECT_EQ(files.Remove(folder.Path() + "TESSERIUM.INI"), FileError::FileNotFound);
}

TEST(Win32Files, ARenameReplacesTheFileItNames)
{
    TempFolder folder;
    Win32Files files;
    WriteAll(files, folder.Path() + "tesserium.ini", "old");
    WriteAll(files, folder.Path() + "tesserium.ini.tmp", "new");
    // The target is spelled in capitals but exists in small letters; replacing it must leave one
    // file, not two.
    EXPECT_EQ(files.Rename(folder.Path() + "tesserium.ini.tmp", folder.Path() + "TESSERIUM.INI"), FileError::None);
    EXPECT_EQ(ReadAll(files, folder.Path() + "tesserium.ini"), "new");
    EXPECT_EQ(files.List(folder.Path()).size(), 1u);
}

TEST(Win32Files, TheMovedSettingsFileLivesInItsFolderMadeAtTheFirstSave)
{
    TempFolder folder;
    CreateDirectoryW(Widen(folder.Path() + "saver").c_str(), nullptr);
    SaverSettingsPlace place;
    // The settings file is asked for beside the program but kept in a second folder, which does
    // not exist yet.
    place.programDirectory = folder.Path() + "saver/";
    place.fileName = "tesserium.ini";
    place.directory = folder.Path() + "Tesserium/";
    Win32Files files(place);
    const std::string ini = folder.Path() + "saver/TESSERIUM.INI";
    EXPECT_EQ(ReadAll(files, ini), "<2>");  // no folder yet: not found, as beside the saver
    // The save writes a companion file and renames it to the settings name, so neither step may
    // fail for want of the folder.
    WriteAll(files, SaveCompanion(ini), "[SETUP]\r\n");
    EXPECT_EQ(files.Rename(SaveCompanion(ini), ini), FileError::None);
    EXPECT_EQ(ReadAll(files, ini), "[SETUP]\r\n");
    // With a default place the real path is read directly, which proves where the file went.
    Win32Files plain;
    EXPECT_EQ(ReadAll(plain, folder.Path() + "Tesserium/tesserium.ini"), "[SETUP]\r\n");
    EXPECT_TRUE(plain.List(folder.Path() + "saver").empty());
}

}  // namespace
}  // namespace host
