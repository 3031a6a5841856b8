// An installed program, in a folder it cannot write: its settings file lives in the
// user's configuration folder, written there by the setup dialog and read from there at
// the next start. Runs of the real binary on the headless host.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "e2e/program_folder.h"

namespace {

namespace fs = std::filesystem;

// Sets environment variables for the children started while it lives, then puts back
// what was there.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::map<std::string, std::string>& values)
    {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            ::setenv(name.c_str(), value.c_str(), 1);
        }
    }
    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// Makes a folder read-only while it lives, so that its temporary parent can be removed.
class ReadOnly {
public:
    explicit ReadOnly(std::string folder) : folder_(std::move(folder)) { fs::permissions(folder_, fs::perms(0555)); }
    ~ReadOnly()
    {
        std::error_code ignored;
        fs::permissions(folder_, fs::perms(0755), ignored);
    }
    ReadOnly(const ReadOnly&) = delete;
    ReadOnly& operator=(const ReadOnly&) = delete;

private:
    std::string folder_;
};

std::string DefaultsWithIntro(const char* intro)
{
    return std::string("[SETUP]\r\nWaitAtStartup=50\r\nIntroMessage=") + intro +
           "\r\nDisplayInfo=OFF\r\nBigPixels=OFF\r\nChangePalette=ON\r\nChaoticMorph=ON\r\n"
           "Explosions=ON\r\nNameNoise=OFF\r\nObjectDuration=200\r\nRandomMorphDuration=OFF\r\n"
           "MorphDuration=30\r\n";
}

unsigned ModeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

TEST(SettingsPlace, AProgramInAReadOnlyFolderKeepsItsSettingsInTheConfigurationFolder)
{
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into any folder, so the settings stay beside the program";

    const ProgramFolder dir(ProgramLibrary::Default, "prog");
    fs::create_directories(dir / "home");
    // Without a settings file the intro plays first; the dialog then opens over the show.
    dir.Write("first.txt", "20000 printscreen\n21000 key n\n21100 key Esc\n22000 key x\n");
    // With the intro off, as saved, the dialog opens at once: 1820 ms.
    dir.Write("second.txt", "f40 printscreen\n2100 key y\n2150 key Esc\n2300 key x\n");
    const ReadOnly locked(dir.Place());
    const ScopedEnvironment environment({{"HOME", dir / "home"}, {"XDG_CONFIG_HOME", dir / "xdg"}});

    ProgramRun run = dir.Run({"--headless", "--input", dir / "first.txt", "--time", "14:30:00.00"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dir.Read("xdg/tesserium/tesserium.ini"), DefaultsWithIntro("OFF"));
    EXPECT_EQ(ModeOf(dir / "xdg"), 0700u);
    EXPECT_EQ(ModeOf(dir / "xdg/tesserium"), 0700u);
    EXPECT_FALSE(dir.Exists("home/.config"));
    EXPECT_EQ(dir.Entries("prog"), (std::vector<std::string>{"tesserium", "tesserium.lib"}));

    run = dir.Run({"--headless", "--input", dir / "second.txt", "--time", "14:30:00.00"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dir.Read("xdg/tesserium/tesserium.ini"), DefaultsWithIntro("ON"));
    EXPECT_FALSE(dir.Exists("xdg/tesserium/tesserium.ini.tmp"));
}
