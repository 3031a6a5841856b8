/*
 * Chooses the folder for the settings file once, then redirects single paths to it.
 * ChooseSaverSettingsPlace fills the three strings that Moved and Map work from; Moved decides
 * whether a path is affected and Map builds the new one. It only computes paths and creates no
 * folder.
 */
#include "hosts/windows/settings_place.h"

#include <algorithm>
#include <cctype>

#include "host/host_files.h"

namespace host {

namespace {

// Makes paths comparable: lower case, with '/' for every backslash.
std::string Folded(std::string text)
{
    for (char& c : text) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

bool SaverSettingsPlace::Moved(const std::string& path) const
{
    if (BesideProgram()) return false;
    const std::string folded = Folded(path);
    const size_t slash = folded.rfind('/');
    // This local hides the member of the same name: it is the folder of the path asked about, ""
    // for a bare file name.
    const std::string directory = slash == std::string::npos ? "" : folded.substr(0, slash + 1);
    const std::string name = folded.substr(slash == std::string::npos ? 0 : slash + 1);
    if (directory != Folded(programDirectory)) return false;
    return name == Folded(fileName) || name == Folded(SaveCompanion(fileName));
}

std::string SaverSettingsPlace::Map(const std::string& path) const
{
    if (!Moved(path)) return path;
    const std::string name = Folded(path.substr(path.find_last_of("/\\") + 1));
    // Moved has left just two possible names, so what is not the settings file is its companion.
    // The result takes the spelling of fileName, not that of the path.
    return directory + (name == Folded(fileName) ? fileName : SaveCompanion(fileName));
}

SaverSettingsPlace ChooseSaverSettingsPlace(const std::string& programPath, const SaverPlaceProbe& probe)
{
    SaverSettingsPlace place;
    const size_t slash = programPath.find_last_of("/\\");
    place.programDirectory = slash == std::string::npos ? "" : programPath.substr(0, slash + 1);
    std::replace(place.programDirectory.begin(), place.programDirectory.end(), '\\', '/');
    const std::string base = programPath.substr(slash == std::string::npos ? 0 : slash + 1);
    place.fileName = base.substr(0, base.find('.')) + ".ini";
    place.directory = place.programDirectory;
    // An existing file wins even in a read-only folder, and the folder is then not probed.
    if (probe.exists(place.programDirectory + place.fileName) || probe.writable(place.programDirectory)) return place;
    if (probe.appData.empty()) return place;
    std::string appData = probe.appData;
    std::replace(appData.begin(), appData.end(), '\\', '/');
    // back() needs a non-empty string, which the check above ensures.
    if (appData.back() != '/') appData += '/';
    place.directory = appData + "Tesserium/";
    return place;
}

}  // namespace host
