// The program's eleven settings, named by their INI keys, at their defaults, and their
// loading from and saving to the settings file next to the program.
#pragma once

#include <cstdint>
#include <string>

struct IniSection;

inline uint8_t WaitAtStartup = 50;        // start-up pause in steps of 10 ms, 0..200
inline uint8_t IntroMessage = 1;          // flags: 1 = ON, 0 = OFF
inline uint8_t DisplayInfo = 0;
inline uint8_t BigPixels = 0;
inline uint8_t ChangePalette = 1;
inline uint8_t ChaoticMorph = 1;
inline uint8_t Explosions = 1;
inline uint8_t NameNoise = 0;             // read and saved only
inline uint16_t ObjectDuration = 200;     // frames an object is held, 100..800
inline uint8_t RandomMorphDuration = 0;
inline int16_t MorphDuration = 30;        // frames a morph takes, 4..100 (key width 1)

// Every setting back to its default.
void ResetSettings();

// ProgramDir + ProgramName + ".ini", whole.
std::string SettingsFileName();

// The registry of the settings: section "SETUP" with the eleven keys in the order above,
// each bound to its variable. MorphDuration's key covers its low byte only.
IniSection* NewSettingsRegistry();

// Reads the settings file into the variables; keys it lacks keep their values. A missing
// file sets IntroMessage on. MorphDuration is then brought into 4..100.
void LoadSettings();

// Writes every setting to the settings file. A save that fails leaves the old file as it
// was and shows nothing.
void SaveSettings();
