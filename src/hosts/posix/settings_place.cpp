/*
 * Decides which folder holds the settings file and wraps a file system so that the file is found
 * there. SettingsFilesFor relies on ChooseSettingsPlace, which splits the program's path, looks
 * for an existing file beside it, then asks whether that folder is writable, and reads the
 * environment last. The system is consulted through the PlaceProbe passed in, so the same
 * decisions run on real or scripted answers.
 */
#include "hosts/posix/settings_place.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "hosts/posix/redirected_files.h"

namespace host {
namespace {

constexpr const char* FolderName = "tesserium";

// An absolute folder from the environment variable, without its trailing separators
// ("" for the root folder itself), or nothing: a relative path would depend on the folder
// the program happens to be started from.
bool AbsoluteFolder(const PlaceProbe& probe, const char* variable, std::string& folder)
{
    // Calling an empty std::function throws, so a probe without environment counts as having the
    // variable unset.
    folder = probe.environment ? probe.environment(variable) : std::string();
    if (folder.empty() || folder.front() != '/') return false;
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    return true;
}

// The user's configuration folder for the program, with its trailing '/', or "".
std::string ConfigurationDirectory(const PlaceProbe& probe)
{
    std::string base;
    // "/cfg/ann//" is trimmed to "/cfg/ann" and gives "/cfg/ann/tesserium/". "/" is trimmed to ""
    // and still counts as found, which is why the result is a bool and not a test for an empty
    // base.
    if (AbsoluteFolder(probe, "XDG_CONFIG_HOME", base)) return base + "/" + FolderName + "/";
    if (AbsoluteFolder(probe, "HOME", base)) return base + "/.config/" + FolderName + "/";
    return "";
}

}  // namespace

PlaceProbe SystemProbe(host::HostFiles& files)
{
    PlaceProbe probe;
    probe.environment = [](const char* name) {
        // getenv gives null for an unset variable, and a std::string must not be built from null.
        const char* value = std::getenv(name);
        return std::string(value == nullptr ? "" : value);
    };
    probe.writable = [](const std::string& directory) {
        // access fails on an empty path, so the current folder has to be asked about as ".".
        // Making a file in a folder takes search permission as well as write permission.
        return ::access(directory.empty() ? "." : directory.c_str(), W_OK | X_OK) == 0;
    };
    // The lambda keeps a reference to files, which must outlive the probe and its copies.
    probe.entries = [&files](const std::string& directory) { return files.List(directory); };
    return probe;
}

void SplitProgramPlace(const std::string& programPath, std::string& directory, std::string& baseName)
{
    const size_t slash = programPath.rfind('/');
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    // The search starts after the last '/', so a dot in a folder's name does not cut the path:
    // "/opt/v1.2/stars" gives "/opt/v1.2/" and "stars".
    const size_t dot = programPath.find('.', nameAt);
    directory = programPath.substr(0, nameAt);
    baseName = programPath.substr(nameAt, dot == std::string::npos ? std::string::npos : dot - nameAt);
}

SettingsPlace ChooseSettingsPlace(const std::string& programPath, const PlaceProbe& probe)
{
    SettingsPlace place;
    SplitProgramPlace(programPath, place.programDirectory, place.fileName);
    place.fileName += ".ini";
    place.directory = place.programDirectory;

    const std::vector<std::string> present =
        probe.entries ? probe.entries(place.programDirectory) : std::vector<std::string>();
    const bool fileBeside = std::any_of(present.begin(), present.end(), [&](const std::string& name) {
        return host::SameFileName(name, place.fileName);
    });
    // An existing file wins before writability is asked, so a read-only folder with a settings
    // file keeps it in use.
    if (fileBeside || (probe.writable && probe.writable(place.programDirectory))) return place;

    const std::string configuration = ConfigurationDirectory(probe);
    if (!configuration.empty()) place.directory = configuration;
    return place;
}

host::RedirectedFiles SettingsFilesFor(const std::string& programPath, host::HostFiles& inner, const PlaceProbe& probe)
{
    const SettingsPlace place = ChooseSettingsPlace(programPath, probe);
    return host::RedirectedFiles(inner, place.programDirectory, place.fileName, place.directory);
}

}  // namespace host
