// Where an installed screen saver keeps its settings file. The program names the file after
// itself, in its own folder; a saver copied into the system's folder cannot write there, so
// the file may live in the user's roaming application data instead:
//
// - beside the program when a file of that name is there already, or when the program's
//   folder is writable (a portable copy, the build folder);
// - else in %APPDATA%\Tesserium\ when APPDATA is set;
// - else beside the program after all (a save then fails, as in any read-only folder).
//
// Paths here use '/' between folders (the Win32 file API takes both); names match in
// either case, as Windows matches them.
#pragma once

#include <functional>
#include <string>

namespace host {

// What the choice looks at, so that tests can answer for the system.
struct SaverPlaceProbe {
    std::string appData;                                         // %APPDATA% with '/', "" when unset
    std::function<bool(const std::string& directory)> writable;  // a folder with its trailing '/'
    std::function<bool(const std::string& path)> exists;
};

struct SaverSettingsPlace {
    std::string programDirectory;  // the program's folder with its trailing '/'
    std::string fileName;          // the program's base name (up to its first dot) + ".ini"
    std::string directory;         // the folder that holds the file, with its trailing '/'

    bool BesideProgram() const { return directory == programDirectory; }

    // The path that the program's `path` reaches: the settings file and the companion of its
    // save (SaveCompanion) in directory, under the names given here; everything else as it is.
    // Backslashes in path count as '/'.
    std::string Map(const std::string& path) const;
    // Whether path names the settings file or its companion in the program's folder.
    bool Moved(const std::string& path) const;
};

// The settings file's place for the program at programPath ('/' between folders).
SaverSettingsPlace ChooseSaverSettingsPlace(const std::string& programPath, const SaverPlaceProbe& probe);

}  // namespace host
