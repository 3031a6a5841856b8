// The program's own settings save and load on the real file system, where links, special
// files and stale companions can stand at the names it uses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/config_test_support.h"
#include "config/settings.h"
#include "hosts/posix/posix_files.h"
#include "runtime/program_path.h"

namespace {

namespace fs = std::filesystem;

unsigned ModeOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool IsLink(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The program in prog/, its settings file prog/tesserium.ini, on the process's files.
class SettingsSave : public testing::Test {
protected:
    SettingsSave()
    {
        fs::create_directories(dir / "prog");
        dir.Write("prog/tesserium", "the program");
        SplitProgramPath(dir / "prog/tesserium");
    }
    std::string Ini() const { return dir / "prog/tesserium.ini"; }
    // A save of the settings with Explosions off; whether the file then holds that.
    bool SavedExplosionsOff(const std::string& path) const
    {
        return dir.Read(path).find("\r\nExplosions=OFF\r\n") != std::string::npos;
    }
    void Save()
    {
        Explosions = 0;
        SaveSettings();
    }

    TestMachine pc;  // resets the program's state
    ScratchDir dir;
    config_test::MachineOver machine{host::PosixFiles()};
};

// Whatever stands at the companion's name is replaced, never written through, and never
// stops the save.
TEST_F(SettingsSave, AnythingAtTheCompanionsNameIsReplacedNotFollowed)
{
    struct Case {
        const char* what;
        void (*plant)(const ScratchDir& dir);
    };
    for (const bool hadFile : {false, true}) {
        for (const Case& c : {
                 Case{"a link to another file",
                      [](const ScratchDir& d) { fs::create_symlink(d / "victim", d / "prog/tesserium.ini.tmp"); }},
                 Case{"a link to a file yet to be made",
                      [](const ScratchDir& d) { fs::create_symlink(d / "made", d / "prog/tesserium.ini.tmp"); }},
                 Case{"a stale companion", [](const ScratchDir& d) { d.Write("prog/tesserium.ini.tmp", "junk"); }},
                 Case{"a read-only stale companion",
                      [](const ScratchDir& d) {
                          d.Write("prog/tesserium.ini.tmp", "junk");
                          fs::permissions(d / "prog/tesserium.ini.tmp", fs::perms::owner_read);
                      }},
             }) {
            SCOPED_TRACE(testing::Message() << c.what << (hadFile ? ", over an old file" : ", first save"));
            fs::remove_all(dir / "prog/tesserium.ini");
            fs::remove_all(dir / "prog/tesserium.ini.tmp");
            fs::remove_all(dir / "made");
            dir.Write("victim", "precious");
            if (hadFile) dir.Write("prog/tesserium.ini", "[SETUP]\r\nBigPixels=ON\r\n");
            c.plant(dir);
            Save();
            EXPECT_EQ(dir.Read("victim"), "precious");
            EXPECT_FALSE(fs::exists(dir / "made"));
            EXPECT_FALSE(IsLink(Ini()));
            EXPECT_TRUE(SavedExplosionsOff("prog/tesserium.ini"));
            EXPECT_EQ(dir.Entries("prog"), (std::vector<std::string>{"tesserium", "tesserium.ini"}));
        }
    }
}

// A settings file that is a link is saved where the link finally points, and stays a link.
TEST_F(SettingsSave, ALinkedSettingsFileIsSavedThroughTheLink)
{
    fs::create_directories(dir / "real");
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;  // link, what it holds
    };
    for (const Case& c : {
             Case{"a relative link", {{"prog/tesserium.ini", "../real/settings.ini"}}},
             Case{"an absolute link", {{"prog/tesserium.ini", dir / "real/settings.ini"}}},
             Case{"a chain of links", {{"prog/tesserium.ini", "../real/hop.ini"}, {"real/hop.ini", "settings.ini"}}},
         }) {
        SCOPED_TRACE(c.what);
        for (const auto& [link, target] : c.links) fs::remove(dir / link);
        fs::remove(dir / "real/settings.ini");
        dir.Write("real/settings.ini", "[SETUP]\r\nBigPixels=ON\r\n");
        for (const auto& [link, target] : c.links) fs::create_symlink(target, dir / link);
        ResetSettings();
        LoadSettings();
        EXPECT_EQ(BigPixels, 1);
        Save();
        for (const auto& [link, target] : c.links) EXPECT_TRUE(IsLink(dir / link)) << link;
        EXPECT_TRUE(SavedExplosionsOff("real/settings.ini"));
        EXPECT_NE(dir.Read("real/settings.ini").find("\r\nBigPixels=ON\r\n"), std::string::npos);
        std::vector<std::string> real{"settings.ini"};
        if (c.links.size() > 1) real.insert(real.begin(), "hop.ini");
        EXPECT_EQ(dir.Entries("real"), real);
        EXPECT_EQ(dir.Entries("prog"), (std::vector<std::string>{"tesserium", "tesserium.ini"}));
        for (const auto& [link, target] : c.links) fs::remove(dir / link);
    }
}

// A link that points at itself, or at a folder, saves nothing and leaves nothing behind.
TEST_F(SettingsSave, ALinkThatLeadsNowhereSavesNothing)
{
    fs::create_directories(dir / "folder");
    for (const char* target : {"tesserium.ini", "loop.ini", "../folder"}) {
        SCOPED_TRACE(target);
        fs::remove(dir / "prog/loop.ini");
        fs::remove(Ini());
        fs::create_symlink("tesserium.ini", dir / "prog/loop.ini");
        fs::create_symlink(target, Ini());
        Save();
        EXPECT_TRUE(IsLink(Ini()));
        EXPECT_EQ(dir.Entries("prog"), (std::vector<std::string>{"loop.ini", "tesserium", "tesserium.ini"}));
        EXPECT_TRUE(dir.Entries("folder").empty());
    }
}

TEST_F(SettingsSave, TheReplacedFilesPermissionsAreKept)
{
    for (const unsigned mode : {0600u, 0640u, 0604u, 0644u}) {
        SCOPED_TRACE(testing::Message() << std::oct << mode);
        dir.Write("prog/tesserium.ini", "[SETUP]\r\n");
        fs::permissions(Ini(), static_cast<fs::perms>(mode));
        Save();
        EXPECT_TRUE(SavedExplosionsOff("prog/tesserium.ini"));
        EXPECT_EQ(ModeOf(Ini()), mode);
    }
    // Through a link: the target's permissions, the link's own untouched.
    fs::create_directories(dir / "real");
    dir.Write("real/settings.ini", "[SETUP]\r\n");
    fs::permissions(dir / "real/settings.ini", static_cast<fs::perms>(0600));
    fs::remove(Ini());
    fs::create_symlink("../real/settings.ini", Ini());
    Save();
    EXPECT_EQ(ModeOf(dir / "real/settings.ini"), 0600u);
    // The owner and group too, where the process may set them (only root may give a file away).
    if (RunningAsRoot()) {
        fs::remove(Ini());
        dir.Write("prog/tesserium.ini", "[SETUP]\r\n");
        ASSERT_EQ(::chown(Ini().c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(Ini().c_str(), 02640), 0);
        Save();
        struct stat st {};
        ASSERT_EQ(::stat(Ini().c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
        EXPECT_EQ(st.st_mode & 07777, 02640u);
        EXPECT_TRUE(SavedExplosionsOff("prog/tesserium.ini"));
    }
    // A first save: the usual permissions of a new file.
    fs::remove(Ini());
    Save();
    EXPECT_EQ(ModeOf(Ini()), 0666u & ~CurrentUmask());
}

// A settings file that is no regular file is no settings file: the defaults, at once.
TEST_F(SettingsSave, ASpecialFileInTheSettingsPlaceIsNoSettingsFile)
{
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    for (const std::string& target : {std::string("/dev/zero"), std::string("/dev/null"), dir / "fifo"}) {
        SCOPED_TRACE(target);
        fs::remove(Ini());
        fs::create_symlink(target, Ini());
        ResetSettings();
        IntroMessage = 0;
        LoadSettings();
        EXPECT_EQ(config_test::CurrentSettings(), config_test::DefaultSettings());  // the intro on, as for no file
    }
}

}  // namespace
