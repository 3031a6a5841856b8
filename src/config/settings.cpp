#include "config/settings.h"

#include "config/ini_registry.h"
#include "runtime/program_path.h"

namespace {

constexpr int16_t FileNotFound = 2;

}  // namespace

void ResetSettings()
{
    WaitAtStartup = 50;
    IntroMessage = 1;
    DisplayInfo = 0;
    BigPixels = 0;
    ChangePalette = 1;
    ChaoticMorph = 1;
    Explosions = 1;
    NameNoise = 0;
    ObjectDuration = 200;
    RandomMorphDuration = 0;
    MorphDuration = 30;
}

std::string SettingsFileName() { return ProgramDir + ProgramName + ".ini"; }

IniSection* NewSettingsRegistry()
{
    return NewSection("SETUP",
        NewNumberItem("WaitAtStartup", &WaitAtStartup, 1, 0, 200,
        NewFlagItem("IntroMessage", &IntroMessage,
        NewFlagItem("DisplayInfo", &DisplayInfo,
        NewFlagItem("BigPixels", &BigPixels,
        NewFlagItem("ChangePalette", &ChangePalette,
        NewFlagItem("ChaoticMorph", &ChaoticMorph,
        NewFlagItem("Explosions", &Explosions,
        NewFlagItem("NameNoise", &NameNoise,
        NewNumberItem("ObjectDuration", &ObjectDuration, 2, 100, 800,
        NewFlagItem("RandomMorphDuration", &RandomMorphDuration,
        NewNumberItem("MorphDuration", &MorphDuration, 1, 4, 100,
        nullptr))))))))))),
        nullptr);
}

void LoadSettings()
{
    if (IniFile::Load(SettingsFileName(), NewSettingsRegistry())->Status == FileNotFound) {
        IntroMessage = 1;
    }
    if (MorphDuration < 4) MorphDuration = 4;
    if (MorphDuration > 100) MorphDuration = 100;
}

void SaveSettings() { IniFile::Save(SettingsFileName(), NewSettingsRegistry()); }
