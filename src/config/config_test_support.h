// What the configuration tests share: a PC of their own over a chosen host file system,
// and the eleven settings as one comparable value.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "config/settings.h"
#include "fixture/test_machine.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "support/fault_files.h"
#include "support/null_host.h"
#include "support/scratch_dir.h"

namespace config_test {

namespace fs = std::filesystem;

// A PC bound for the object's lifetime whose DOS works on `files`; the TestMachine it
// sits in keeps the reset of the program state. The machine bound before comes back.
class MachineOver {
public:
    explicit MachineOver(host::HostFiles& files) : host_(files), previous_(pc::bound)
    {
        machine_ = std::make_unique<pc::Machine>(host_, pc::MachineConfig{});
        pc::Bind(machine_.get());
    }
    ~MachineOver()
    {
        machine_.reset();
        pc::Bind(previous_);
    }
    pc::Machine& Machine() { return *machine_; }

private:
    host::NullHost host_;
    pc::Machine* previous_;
    std::unique_ptr<pc::Machine> machine_;
};

// The eleven settings, in their registry order.
struct SettingsValues {
    int waitAtStartup, introMessage, displayInfo, bigPixels, changePalette, chaoticMorph, explosions, nameNoise,
        objectDuration, randomMorphDuration, morphDuration;
    bool operator==(const SettingsValues&) const = default;
};

inline SettingsValues CurrentSettings()
{
    return {WaitAtStartup, IntroMessage, DisplayInfo,    BigPixels,           ChangePalette, ChaoticMorph,
            Explosions,    NameNoise,    ObjectDuration, RandomMorphDuration, MorphDuration};
}

inline SettingsValues DefaultSettings() { return {50, 1, 0, 0, 1, 1, 1, 0, 200, 0, 30}; }

inline std::ostream& operator<<(std::ostream& out, const SettingsValues& s)
{
    return out << "{Wait " << s.waitAtStartup << ", Intro " << s.introMessage << ", Info " << s.displayInfo << ", Big "
               << s.bigPixels << ", Palette " << s.changePalette << ", Chaotic " << s.chaoticMorph << ", Explosions "
               << s.explosions << ", Noise " << s.nameNoise << ", ObjectDuration " << s.objectDuration
               << ", RandomMorph " << s.randomMorphDuration << ", MorphDuration " << s.morphDuration << "}";
}

// The file that a save with every setting at its default writes.
inline const std::string DefaultFile =
    "[SETUP]\r\n"
    "WaitAtStartup=50\r\n"
    "IntroMessage=ON\r\n"
    "DisplayInfo=OFF\r\n"
    "BigPixels=OFF\r\n"
    "ChangePalette=ON\r\n"
    "ChaoticMorph=ON\r\n"
    "Explosions=ON\r\n"
    "NameNoise=OFF\r\n"
    "ObjectDuration=200\r\n"
    "RandomMorphDuration=OFF\r\n"
    "MorphDuration=30\r\n";

}  // namespace config_test
