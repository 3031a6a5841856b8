#include "config/settings.h"

#include <cstring>

#include "config/ini_registry.h"
#include "runtime/program_path.h"

namespace {

constexpr int16_t FileNotFound = 2;

}  // namespace

void ResetSettings()
{
    for (const Setting& setting : SettingsTable) {
        // The low `size` bytes of the default, low byte first, as the variable holds them.
        const auto bits = static_cast<uint32_t>(setting.initial);
        uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                            static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
        std::memcpy(setting.variable, bytes, setting.size);
    }
}

std::string SettingsFileName() { return ProgramDir + ProgramName + ".ini"; }

IniSection* NewSettingsRegistry()
{
    // Each item takes the one after it, so the list is built from its end.
    IniItem* items = nullptr;
    for (auto it = SettingsTable.rbegin(); it != SettingsTable.rend(); ++it) {
        const ShortString key(it->key);
        items = it->kind == Setting::Kind::Flag ? NewFlagItem(key, static_cast<uint8_t*>(it->variable), items)
                                                : NewNumberItem(key, it->variable, it->width, it->min, it->max, items);
    }
    return NewSection("SETUP", items, nullptr);
}

void LoadSettings()
{
    if (IniFile::Load(SettingsFileName(), NewSettingsRegistry())->Status == FileNotFound) {
        IntroMessage = 1;
    }
    constexpr const Setting& morph = SettingNamed("MorphDuration");
    if (MorphDuration < morph.min) MorphDuration = static_cast<int16_t>(morph.min);
    if (MorphDuration > morph.max) MorphDuration = static_cast<int16_t>(morph.max);
}

void SaveSettings() { IniFile::Save(SettingsFileName(), NewSettingsRegistry()); }
