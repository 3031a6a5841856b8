/*
 * Runs the settings through real files in a scratch folder: the program-wide variables are set or
 * loaded, and the result is compared as one SettingsValues or as the bytes of the saved file.
 * ProgramDir and ProgramName decide which file LoadSettings and SaveSettings use, so the fixture
 * sets them before each test. Since a load changes only the variables whose keys it finds, what a
 * test expects also depends on the values held before it.
 */
#include "config/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "config/config_test_support.h"
#include "config/ini_reader.h"
#include "runtime/program_path.h"
#include "support/fault_files.h"

namespace {

using config_test::CurrentSettings;
using config_test::DefaultFile;
using config_test::DefaultSettings;
using config_test::SettingsValues;

class Settings : public testing::Test {
protected:
    void SetUp() override
    {
        ProgramDir = dir.Dir();
        ProgramName = "tesserium";
    }
    // Goes through LoadSettings and not the reader alone, so the clamp of MorphDuration applies
    // too. The name must match the one that SetUp gives the program.
    void LoadFrom(const std::string& content)
    {
        dir.Write("tesserium.ini", content);
        LoadSettings();
    }

    TestMachine pc;
    ScratchDir dir;
};

TEST_F(Settings, TheFileIsNamedAfterTheProgram)
{
    EXPECT_EQ(SettingsFileName(), dir.Dir() + "tesserium.ini");
    // The parts are joined as they are, so ProgramDir has to bring its own trailing separator.
    ProgramDir = "A:\\SAVER\\";
    ProgramName = "STARS";
    EXPECT_EQ(SettingsFileName(), "A:\\SAVER\\STARS.ini");
}

TEST_F(Settings, DefaultsSaveToTheDefaultFileWhichChangesNothing)
{
    SaveSettings();
    EXPECT_EQ(dir.Read("tesserium.ini"), DefaultFile);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"tesserium.ini"});
    LoadSettings();
    EXPECT_EQ(CurrentSettings(), DefaultSettings());
    EXPECT_TRUE(IniReports.empty());
}

TEST_F(Settings, AMissingFileKeepsTheDefaultsAndTurnsTheIntroOn)
{
    // Set to 0 so that the 1 expected below can only come from the load: the missing file turns it
    // on, which is also its default.
    IntroMessage = 0;
    LoadSettings();
    EXPECT_EQ(CurrentSettings(), DefaultSettings());
    EXPECT_TRUE(dir.Entries().empty());

    // A file without the key leaves the intro as it is.
    IntroMessage = 0;
    LoadFrom("[SETUP]\r\nBigPixels=OFF\r\n");
    EXPECT_EQ(IntroMessage, 0);
}

TEST_F(Settings, AFileThatCannotBeOpenedKeepsEverySetting)
{
    dir.Write("tesserium.ini", "[SETUP]\r\nBigPixels=ON\r\n\r\n");
    host::FaultFiles faults(host::PosixFiles());
    config_test::MachineOver other(faults);
    // This open fails with an error other than file not found, so IntroMessage stays 0 and the
    // BigPixels=ON in the file is not taken over.
    faults.Fail(host::FaultFiles::Op::Open, 1, host::FileError::AccessDenied);
    IntroMessage = 0;
    LoadSettings();
    SettingsValues expected = DefaultSettings();
    expected.introMessage = 0;
    EXPECT_EQ(CurrentSettings(), expected);
}

TEST_F(Settings, LoadingClampsOnlyMorphDuration)
{
    struct Case {
        std::string line;
        std::function<void(SettingsValues&)> change;
    };
    // MorphDuration's key covers one byte: 300 is 12Ch and leaves 2Ch, or 44, while -1 leaves 255,
    // which is clamped to 100. ObjectDuration has two bytes and no clamp: 70000 - 65536 gives
    // 4464, and 50 stays below its minimum of 100.
    const std::vector<Case> cases = {
        {"MorphDuration=2", [](SettingsValues& s) { s.morphDuration = 4; }},
        {"MorphDuration=150", [](SettingsValues& s) { s.morphDuration = 100; }},
        {"MorphDuration=300", [](SettingsValues& s) { s.morphDuration = 44; }},
        {"MorphDuration=-1", [](SettingsValues& s) { s.morphDuration = 100; }},
        {"MorphDuration=fast", [](SettingsValues& s) { s.morphDuration = 4; }},
        {"MorphDuration=100", [](SettingsValues& s) { s.morphDuration = 100; }},
        {"WaitAtStartup=250", [](SettingsValues& s) { s.waitAtStartup = 250; }},
        {"ObjectDuration=50", [](SettingsValues& s) { s.objectDuration = 50; }},
        {"ObjectDuration=70000", [](SettingsValues& s) { s.objectDuration = 4464; }},
        {"ObjectDuration=-1", [](SettingsValues& s) { s.objectDuration = 65535; }},
        {"NameNoise=ON", [](SettingsValues& s) { s.nameNoise = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Without it the value of the case before would remain, as each file names a single key.
        ResetSettings();
        LoadFrom("[SETUP]\r\n" + c.line + "\r\n");
        SettingsValues expected = DefaultSettings();
        c.change(expected);
        EXPECT_EQ(CurrentSettings(), expected);
    }
}

// ResetSettings copies `size` bytes, not `width`. With the low byte alone, MorphDuration would go
// from FFFFh to FF1Eh and not to 30.
TEST_F(Settings, AResetPutsEveryByteOfEveryVariableBack)
{
    WaitAtStartup = IntroMessage = DisplayInfo = BigPixels = ChangePalette = ChaoticMorph = Explosions = NameNoise =
        RandomMorphDuration = 0xFF;
    ObjectDuration = 0xFFFF;
    MorphDuration = -1;  // the high byte, which no key covers, too
    ResetSettings();
    EXPECT_EQ(CurrentSettings(), DefaultSettings());
}

TEST_F(Settings, AClampAppliesToTheWholeVariable)
{
    // Only the low byte comes from the file; a high byte left over still counts.
    MorphDuration = 0x0100;
    // The low byte becomes 1Eh, which makes 011Eh, or 286, and so the maximum.
    LoadFrom("[SETUP]\r\nMorphDuration=30\r\n");
    EXPECT_EQ(MorphDuration, 100);
    // FF00h with the low byte 1Eh is FF1Eh, or -226, and so the minimum.
    MorphDuration = -0x100;
    LoadFrom("[SETUP]\r\nMorphDuration=30\r\n");
    EXPECT_EQ(MorphDuration, 4);
}

TEST_F(Settings, NameNoiseIsReadKeptAndWrittenBack)
{
    LoadFrom("[SETUP]\r\nNameNoise=ON\r\n");
    SettingsValues expected = DefaultSettings();
    expected.nameNoise = 1;
    EXPECT_EQ(CurrentSettings(), expected);
    SaveSettings();
    std::string file = DefaultFile;
    file.replace(file.find("NameNoise=OFF"), 13, "NameNoise=ON");
    EXPECT_EQ(dir.Read("tesserium.ini"), file);
}

TEST_F(Settings, EverySettingSurvivesASaveAndALoad)
{
    // Each value differs from its default, so a key lost on the way would show the default after
    // the reset. The numbers stay within their ranges.
    WaitAtStartup = 0;
    IntroMessage = 0;
    DisplayInfo = 1;
    BigPixels = 1;
    ChangePalette = 0;
    ChaoticMorph = 0;
    Explosions = 0;
    NameNoise = 1;
    ObjectDuration = 800;
    RandomMorphDuration = 1;
    MorphDuration = 4;
    const SettingsValues saved = CurrentSettings();
    SaveSettings();
    ResetSettings();
    LoadSettings();
    EXPECT_EQ(CurrentSettings(), saved);
}

TEST_F(Settings, TheFileNameIsNeverCut)
{
    // A folder whose path is far beyond any short string.
    std::string deep = dir.Dir();
    // Three folders of 100 letters and a slash add 303 characters, while each single name stays
    // short enough for common file systems.
    for (int i = 0; i < 3; ++i) deep += std::string(100, static_cast<char>('a' + i)) + "/";
    std::filesystem::create_directories(deep);
    ProgramDir = deep;
    ASSERT_GT(SettingsFileName().size(), 300u);
    Explosions = 0;
    SaveSettings();
    ASSERT_TRUE(std::filesystem::exists(deep + "tesserium.ini"));
    Explosions = 1;
    LoadSettings();
    EXPECT_EQ(Explosions, 0);
    EXPECT_EQ(dir.Entries().size(), 1u);  // nothing was made under a cut name
}

TEST_F(Settings, AFailedSaveShowsNothingAndKeepsTheOldFile)
{
    dir.Write("tesserium.ini", DefaultFile);
    host::FaultFiles faults(host::PosixFiles());
    config_test::MachineOver other(faults);
    faults.LimitSpace(10);
    // Makes the text to be saved differ from the old file, so a save that got through would be
    // noticed. SaveSettings drops the status, which leaves the files as the only evidence.
    Explosions = 0;
    SaveSettings();
    EXPECT_EQ(dir.Read("tesserium.ini"), DefaultFile);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"tesserium.ini"});
}

}  // namespace
