/*
 * Chooses the folder a program's library is read from by looking for its name in folder listings,
 * and wraps a file system so that this one name is redirected there. Both public functions split
 * the program's path alike and add .lib, so the choice and the redirection concern the same file
 * name.
 */
#include "hosts/posix/installed_library.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace host {
namespace {

// A probe without an entries function counts as an empty folder.
bool Lists(const PlaceProbe& probe, const std::string& directory, const std::string& fileName)
{
    const std::vector<std::string> present = probe.entries ? probe.entries(directory) : std::vector<std::string>();
    return std::any_of(present.begin(), present.end(),
                       [&](const std::string& name) { return host::SameFileName(name, fileName); });
}

}  // namespace

std::string LibraryDirectory(const std::string& programPath, bool appended, const PlaceProbe& probe)
{
    std::string programDirectory;
    std::string fileName;
    SplitProgramPlace(programPath, programDirectory, fileName);
    fileName += ".lib";
    // appended is tested first, so an executable that carries its library causes no listing at
    // all.
    if (appended || Lists(probe, programDirectory, fileName)) return programDirectory;
    // The path is joined and tidied as text: /opt/t/usr/bin/ gives /opt/t/usr/share/tesserium/,
    // and an empty folder gives ../share/tesserium/, relative to the current directory.
    const std::string installed =
        std::filesystem::path(programDirectory + "../" + InstalledLibraryFolder).lexically_normal().string();
    return Lists(probe, installed, fileName) ? installed : programDirectory;
}

host::RedirectedFiles LibraryFilesFor(const std::string& programPath, bool appended, host::HostFiles& inner,
                                      const PlaceProbe& probe)
{
    std::string programDirectory;
    std::string fileName;
    SplitProgramPlace(programPath, programDirectory, fileName);
    return host::RedirectedFiles(inner, programDirectory, fileName + ".lib",
                                 LibraryDirectory(programPath, appended, probe));
}

}  // namespace host
