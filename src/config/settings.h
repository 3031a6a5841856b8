// The program's eleven settings: program-wide variables named after their INI keys, the
// table that holds each one's key, kind, range and default, and their loading from and
// saving to the settings file next to the program.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct IniSection;

// Declared first so that the table can name them; defined below, at the table's defaults.
extern inline uint8_t WaitAtStartup;
extern inline uint8_t IntroMessage;
extern inline uint8_t DisplayInfo;
extern inline uint8_t BigPixels;
extern inline uint8_t ChangePalette;
extern inline uint8_t ChaoticMorph;
extern inline uint8_t Explosions;
extern inline uint8_t NameNoise;
extern inline uint16_t ObjectDuration;
extern inline uint8_t RandomMorphDuration;
extern inline int16_t MorphDuration;

// One setting. A flag holds 1 for ON and 0 for OFF; a number's key covers the low `width`
// bytes of its variable, which holds `size` bytes, and is read within min..max.
struct Setting {
    enum class Kind : uint8_t { Flag, Number };
    std::string_view key;  // as the file writes it, before the equals sign
    Kind kind;
    void* variable;
    uint8_t size;
    uint8_t width;
    int32_t min;
    int32_t max;
    int32_t initial;  // the default: the value at start-up and after a reset
};

// Every setting, in the order of the registry and so of the saved file, in section SETUP.
inline constexpr std::array<Setting, 11> SettingsTable = {{
    {"WaitAtStartup", Setting::Kind::Number, &WaitAtStartup, 1, 1, 0, 200, 50},  // steps of 10 ms
    {"IntroMessage", Setting::Kind::Flag, &IntroMessage, 1, 1, 0, 1, 1},
    {"DisplayInfo", Setting::Kind::Flag, &DisplayInfo, 1, 1, 0, 1, 0},
    {"BigPixels", Setting::Kind::Flag, &BigPixels, 1, 1, 0, 1, 0},
    {"ChangePalette", Setting::Kind::Flag, &ChangePalette, 1, 1, 0, 1, 1},
    {"ChaoticMorph", Setting::Kind::Flag, &ChaoticMorph, 1, 1, 0, 1, 1},
    {"Explosions", Setting::Kind::Flag, &Explosions, 1, 1, 0, 1, 1},
    {"NameNoise", Setting::Kind::Flag, &NameNoise, 1, 1, 0, 1, 0},                    // read and saved only
    {"ObjectDuration", Setting::Kind::Number, &ObjectDuration, 2, 2, 100, 800, 200},  // frames held
    {"RandomMorphDuration", Setting::Kind::Flag, &RandomMorphDuration, 1, 1, 0, 1, 0},
    {"MorphDuration", Setting::Kind::Number, &MorphDuration, 2, 1, 4, 100, 30},  // frames a morph takes
}};

// The setting whose key is `key`; a key that the table lacks does not compile where the
// lookup is a constant expression.
consteval const Setting& SettingNamed(std::string_view key)
{
    for (const Setting& setting : SettingsTable) {
        if (setting.key == key) return setting;
    }
    throw "no such setting";
}

inline uint8_t WaitAtStartup = SettingNamed("WaitAtStartup").initial;
inline uint8_t IntroMessage = SettingNamed("IntroMessage").initial;
inline uint8_t DisplayInfo = SettingNamed("DisplayInfo").initial;
inline uint8_t BigPixels = SettingNamed("BigPixels").initial;
inline uint8_t ChangePalette = SettingNamed("ChangePalette").initial;
inline uint8_t ChaoticMorph = SettingNamed("ChaoticMorph").initial;
inline uint8_t Explosions = SettingNamed("Explosions").initial;
inline uint8_t NameNoise = SettingNamed("NameNoise").initial;
inline uint16_t ObjectDuration = SettingNamed("ObjectDuration").initial;
inline uint8_t RandomMorphDuration = SettingNamed("RandomMorphDuration").initial;
inline int16_t MorphDuration = static_cast<int16_t>(SettingNamed("MorphDuration").initial);

// Every setting back to its default.
void ResetSettings();

// ProgramDir + ProgramName + ".ini", whole.
std::string SettingsFileName();

// The registry of the settings: section "SETUP" with the table's keys in its order, each
// bound to its variable. MorphDuration's key covers its low byte only.
IniSection* NewSettingsRegistry();

// Reads the settings file into the variables; keys it lacks keep their values. A missing
// file sets IntroMessage on. MorphDuration is then brought into its range.
void LoadSettings();

// Writes every setting to the settings file. A save that fails leaves the old file as it
// was and shows nothing.
void SaveSettings();
