/*
 * Checks the choice of folder against scripted answers, then runs the program's own LoadSettings
 * and SaveSettings on the chosen place in a scratch directory. FakeSystem answers the probe: the
 * table tests script the listing too, while the PlacedSettings tests list the real folder but
 * report it as not writable, so the outcome is the same for root. Each fixture test first builds
 * the redirected files, then a MachineOver on them, and only then loads or saves. The settings are
 * globals, so the tests set or reset them before checking what a load or save did.
 */
#include "hosts/posix/settings_place.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/config_test_support.h"
#include "config/settings.h"
#include "runtime/program_path.h"
#include "support/fault_files.h"

namespace {

namespace fs = std::filesystem;
using host::PlaceProbe;

// Answers for the system: its environment, whether the program's folder is writable, and
// (unless told) the real listing of that folder. Records the folders asked about.
struct FakeSystem {
    // A name missing from this map reads as "", the same answer SystemProbe gives for an unset
    // variable.
    std::map<std::string, std::string> environment;
    bool writable = false;
    // No value means the real listing; an empty vector means a folder with nothing in it. The two
    // lead to different answers, hence the optional.
    std::optional<std::vector<std::string>> entries;
    // Both the writable and the entries probe append here, so a test can show that no other folder
    // was looked at.
    std::vector<std::string> asked;

    PlaceProbe Probe()
    {
        PlaceProbe probe;
        // The lambdas hold this, so the FakeSystem must outlive the probe, and changes made to it
        // after Probe() still show in the answers.
        probe.environment = [this](const char* name) {
            const auto found = environment.find(name);
            return found == environment.end() ? std::string() : found->second;
        };
        probe.writable = [this](const std::string& directory) {
            asked.push_back(directory);
            return writable;
        };
        probe.entries = [this](const std::string& directory) {
            asked.push_back(directory);
            return entries ? *entries : host::PosixFiles().List(directory);
        };
        return probe;
    }
};

unsigned ModeOf(const std::string& path)
{
    // stat follows links, so this is the mode of what a link points at. A failure gives 0, which
    // cannot pass for the expected 0700.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(ChooseSettingsPlace, KeepsTheFileBesideTheProgramUnlessItCannot)
{
    const std::string beside = "/usr/libexec/xscreensaver/";
    struct Case {
        const char* what;
        std::vector<std::string> entries;
        bool writable;
        std::map<std::string, std::string> environment;
        std::string expected;
    };
    const std::map<std::string, std::string> home{{"HOME", "/home/ann"}};
    for (const Case& c : {
             // The first three cases stay beside the program for one reason each: an exact name, a
             // name in other letter case, a writable folder. The near misses after them show that
             // the whole name has to match, not just its start or end. The last three have no
             // absolute folder to go to and fall back to the program's own.
             Case{"a file is there", {"tesserium.lib", "tesserium.ini"}, false, home, beside},
             Case{"in any letter case", {"TESSERIUM.INI"}, false, home, beside},
             Case{"a writable folder", {}, true, home, beside},
             Case{"not the file",
                  {"tesserium.ini.tmp", "tesserium.ini.bak", "xtesserium.ini"},
                  false,
                  home,
                  "/home/ann/.config/tesserium/"},
             Case{"XDG_CONFIG_HOME first",
                  {},
                  false,
                  {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/cfg/ann"}},
                  "/cfg/ann/tesserium/"},
             Case{"its trailing slashes", {}, false, {{"XDG_CONFIG_HOME", "/cfg/ann//"}}, "/cfg/ann/tesserium/"},
             Case{"a relative XDG_CONFIG_HOME",
                  {},
                  false,
                  {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "cfg"}},
                  "/home/ann/.config/tesserium/"},
             Case{"HOME the root", {}, false, {{"HOME", "/"}}, "/.config/tesserium/"},
             Case{"no home at all", {}, false, {}, beside},
             Case{"empty variables", {}, false, {{"HOME", ""}, {"XDG_CONFIG_HOME", ""}}, beside},
             Case{"a relative HOME", {}, false, {{"HOME", "home/ann"}, {"XDG_CONFIG_HOME", "cfg"}}, beside},
         }) {
        SCOPED_TRACE(c.what);
        FakeSystem system;
        system.entries = c.entries;
        system.writable = c.writable;
        system.environment = c.environment;
        const host::SettingsPlace place = host::ChooseSettingsPlace(beside + "tesserium", system.Probe());
        EXPECT_EQ(place.programDirectory, beside);
        EXPECT_EQ(place.fileName, "tesserium.ini");
        EXPECT_EQ(place.directory, c.expected);
        EXPECT_EQ(place.BesideProgram(), c.expected == beside);
        // The listing is always asked for, the writability only when no file was found, so asked
        // holds one or two entries; all must be the program's folder, never the configuration
        // folder.
        for (const std::string& folder : system.asked) EXPECT_EQ(folder, beside);
    }
}

TEST(ChooseSettingsPlace, NamesTheFileAfterTheProgramAsTheProgramDoes)
{
    struct Case {
        std::string path, directory, fileName;
    };
    // "stars.tar.gz" is cut at its first dot, giving "stars.ini" and not "stars.tar.ini". The bare
    // name has no folder, so its directory is "".
    for (const Case& c :
         {Case{"/opt/saver/Stars.bin", "/opt/saver/", "Stars.ini"},
          Case{"/opt/saver/stars.tar.gz", "/opt/saver/", "stars.ini"}, Case{"stars", "", "stars.ini"}}) {
        SCOPED_TRACE(c.path);
        FakeSystem system;
        // This one listing matches all three names when case is ignored. The folder is not
        // writable and no variable is set, but the match alone already keeps the file beside the
        // program.
        system.entries = std::vector<std::string>{"STARS.INI"};
        const host::SettingsPlace place = host::ChooseSettingsPlace(c.path, system.Probe());
        EXPECT_EQ(place.programDirectory, c.directory);
        EXPECT_EQ(place.fileName, c.fileName);
        EXPECT_TRUE(place.BesideProgram());
    }
}

// The program's own loading and saving, on a PC whose files are placed for a program in
// prog/ that cannot write there, with its home in home/.
class PlacedSettings : public testing::Test {
protected:
    PlacedSettings()
    {
        fs::create_directories(dir / "prog");
        fs::create_directories(dir / "home");
        dir.Write("prog/tesserium", "the program");
        system.environment["HOME"] = dir / "home";
        // The program works out its settings name from this path, and SettingsFilesFor is given
        // the same one, so the name it opens is the name that is redirected.
        SplitProgramPath(Program());
    }
    std::string Program() const { return dir / "prog/tesserium"; }
    std::string Config() const { return dir / "home/.config/tesserium"; }
    std::vector<std::string> Entries(const std::string& folder) const
    {
        std::vector<std::string> names;
        // directory_iterator throws on a missing folder. Here it reads as empty, so a failed first
        // save passes whether or not the folder was made.
        if (!fs::exists(folder)) return names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
        // Directory order is unspecified, so the names are sorted to compare as lists; capitals
        // come first, "Tesserium.INI" before "tesserium".
        std::sort(names.begin(), names.end());
        return names;
    }

    TestMachine pc;  // resets the program's state
    ScratchDir dir;
    FakeSystem system;
};

TEST_F(PlacedSettings, AFirstSaveMakesThePrivateFolderAndLoadingReadsItBack)
{
    // The place is settled here, once, from the state of the folder at this moment: no settings
    // file in prog/ and not writable, hence home/.config/tesserium/.
    host::RedirectedFiles files = host::SettingsFilesFor(Program(), host::PosixFiles(), system.Probe());
    config_test::MachineOver machine(files);

    // Starting from 0 makes the 1 below proof that LoadSettings set it.
    IntroMessage = 0;
    LoadSettings();  // no file anywhere: the intro is on, and looking made nothing
    EXPECT_EQ(IntroMessage, 1);
    EXPECT_FALSE(fs::exists(dir / "home/.config"));

    Explosions = 0;
    SaveSettings();
    EXPECT_EQ(Entries(Config()), std::vector<std::string>{"tesserium.ini"});
    // The line breaks on both sides make this match a whole line and not part of another.
    EXPECT_NE(dir.Read("home/.config/tesserium/tesserium.ini").find("\r\nExplosions=OFF\r\n"), std::string::npos);
    EXPECT_EQ(ModeOf(dir / "home/.config"), 0700u);
    EXPECT_EQ(ModeOf(Config()), 0700u);
    EXPECT_EQ(Entries(dir / "prog"), std::vector<std::string>{"tesserium"});

    // Puts the globals back, so that Explosions being 0 afterwards has to come from the file.
    ResetSettings();
    IntroMessage = 0;
    LoadSettings();
    EXPECT_EQ(Explosions, 0);
    EXPECT_EQ(IntroMessage, 1);  // as saved
}

TEST_F(PlacedSettings, XdgConfigHomeIsHonoured)
{
    // HOME is still set by the fixture, so this also shows which variable wins. Nothing has made
    // the xdg folder yet; the save has to make it and the folder below it.
    system.environment["XDG_CONFIG_HOME"] = dir / "xdg";
    host::RedirectedFiles files = host::SettingsFilesFor(Program(), host::PosixFiles(), system.Probe());
    config_test::MachineOver machine(files);
    SaveSettings();
    EXPECT_EQ(dir.Read("xdg/tesserium/tesserium.ini"), config_test::DefaultFile);
    EXPECT_FALSE(fs::exists(dir / "home/.config"));
}

TEST_F(PlacedSettings, AFileBesideTheProgramStaysInUseInAReadOnlyFolder)
{
    // The odd letter case matters twice: the file must be found under a name that differs from
    // "tesserium.ini", and the save must keep that name.
    dir.Write("prog/Tesserium.INI", "[SETUP]\r\nBigPixels=ON\r\n");
    host::RedirectedFiles files = host::SettingsFilesFor(Program(), host::PosixFiles(), system.Probe());
    config_test::MachineOver machine(files);
    LoadSettings();
    EXPECT_EQ(BigPixels, 1);
    Explosions = 0;
    SaveSettings();
    // A save under the program's own spelling would show up here as a third entry.
    EXPECT_EQ(Entries(dir / "prog"), (std::vector<std::string>{"Tesserium.INI", "tesserium"}));
    EXPECT_NE(dir.Read("prog/Tesserium.INI").find("\r\nExplosions=OFF\r\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "home/.config"));
}

// Runs each fault once as a first save and once over an old file. Afterwards the old bytes must be
// intact or the folder empty, and in both cases no half-written companion may remain.
TEST_F(PlacedSettings, ASaveThatFailsPartWayLeavesTheOldFileOrNone)
{
    using Op = host::FaultFiles::Op;
    struct Case {
        const char* what;
        std::function<void(host::FaultFiles&)> fault;
    };
    const std::vector<Case> faults = {
        {"the disk fills", [](host::FaultFiles& f) { f.LimitSpace(40); }},
        {"a write fails", [](host::FaultFiles& f) { f.Fail(Op::Write, 1, host::FileError::WriteFault); }},
        {"the commit fails", [](host::FaultFiles& f) { f.Fail(Op::Commit, 1, host::FileError::WriteFault); }},
        {"every close fails", [](host::FaultFiles& f) { f.Fail(Op::Close, 1, host::FileError::WriteFault, true); }},
        {"the rename fails", [](host::FaultFiles& f) { f.Fail(Op::Rename, 1, host::FileError::AccessDenied); }},
    };
    const std::string old = "[SETUP]\r\nBigPixels=ON\r\n";
    for (const bool hadFile : {false, true}) {
        for (const Case& c : faults) {
            SCOPED_TRACE(testing::Message() << c.what << (hadFile ? ", over an old file" : ", first save"));
            // Clears what the previous case left, so a first save has to make its folders again.
            fs::remove_all(dir / "home/.config");
            if (hadFile) {
                fs::create_directories(Config());
                dir.Write("home/.config/tesserium/tesserium.ini", old);
            }
            // A new FaultFiles for each case keeps one case's fault from reaching the next.
            host::FaultFiles faulty(host::PosixFiles());
            host::RedirectedFiles files = host::SettingsFilesFor(Program(), faulty, system.Probe());
            config_test::MachineOver machine(files);
            // The fault is armed after the place is chosen and the machine is built, so it strikes
            // in the save and not in the set-up.
            c.fault(faulty);
            Explosions = 0;
            SaveSettings();
            EXPECT_EQ(Entries(dir / "prog"), std::vector<std::string>{"tesserium"});
            if (hadFile) {
                EXPECT_EQ(Entries(Config()), std::vector<std::string>{"tesserium.ini"});
                EXPECT_EQ(dir.Read("home/.config/tesserium/tesserium.ini"), old);
            } else {
                EXPECT_TRUE(Entries(Config()).empty());
            }
        }
    }
}

}  // namespace
