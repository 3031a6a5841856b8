// Where the program's settings file lives. The program always names it after itself, in
// its own folder; an installed program cannot write there, so the host may keep the file
// in the user's configuration folder instead:
//
// - beside the program when a file of that name (ignoring case) is there already, or
//   when the program's folder is writable (a portable install, the build folder);
// - else in $XDG_CONFIG_HOME/tesserium/ when XDG_CONFIG_HOME is an absolute path, else in
//   $HOME/.config/tesserium/ when HOME is one;
// - else beside the program after all (a save then fails, as in any read-only folder).
//
// The file keeps its name: the program's base name (up to the first dot) + ".ini".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/host_files.h"
#include "hosts/posix/posix_files.h"
#include "hosts/posix/redirected_files.h"

namespace host {

// What the choice looks at, so that tests can answer for the system (as root every
// folder is writable).
struct PlaceProbe {
    std::function<std::string(const char* name)> environment;    // "" when unset
    std::function<bool(const std::string& directory)> writable;  // "" = the current folder
    std::function<std::vector<std::string>(const std::string& directory)> entries;
};

// This process's environment, access(W_OK | X_OK), and the folder's listing through files.
PlaceProbe SystemProbe(host::HostFiles& files = host::PosixFiles());

struct SettingsPlace {
    std::string programDirectory;  // the program's folder with its trailing '/', "" for a bare name
    std::string fileName;          // the program's base name + ".ini"
    std::string directory;         // the folder that holds the file, with its trailing '/'

    bool BesideProgram() const { return directory == programDirectory; }
};

// The program's folder, with its trailing '/' ("" for a bare name), and its base name,
// split as the program splits its own path: the folder up to and with the last '/', the
// base name up to the first dot after it.
void SplitProgramPlace(const std::string& programPath, std::string& directory, std::string& baseName);

// The place of the settings file of the program at programPath.
SettingsPlace ChooseSettingsPlace(const std::string& programPath, const PlaceProbe& probe);

// The file system that the program at programPath runs on: inner, with the settings file
// where ChooseSettingsPlace puts it.
host::RedirectedFiles SettingsFilesFor(const std::string& programPath, host::HostFiles& inner, const PlaceProbe& probe);
inline host::RedirectedFiles SettingsFilesFor(const std::string& programPath,
                                              host::HostFiles& inner = host::PosixFiles())
{
    return SettingsFilesFor(programPath, inner, SystemProbe(inner));
}

}  // namespace host
