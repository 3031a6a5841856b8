// Where an installed program reads its object library when it has none of its own. The
// program always reads the library named after itself in its own folder, else the one
// appended to its executable; a packaged program after strip has neither. make install
// also puts the library in PREFIX/share/tesserium/, and the host's file system then moves
// that one name there:
//
// - the library stays beside the program when a file of its name (ignoring case) is there,
//   or when something is appended to the executable;
// - else it is read from ../share/tesserium/ of the program's folder (so a relocated tree
//   works too) when a file of its name is there;
// - else it stays beside the program (where the program then finds none).
#pragma once

#include <string>

#include "host/host_files.h"
#include "hosts/posix/redirected_files.h"
#include "hosts/posix/settings_place.h"

namespace host {

// The installed copies' folder below the prefix, as make install names it.
inline constexpr const char* InstalledLibraryFolder = "share/tesserium/";

// The folder, with its trailing '/', that the program at programPath reads its library
// from: its own folder, or the installed copies' folder by the rules above. appended
// says whether the executable carries a library. Only probe.entries is asked.
std::string LibraryDirectory(const std::string& programPath, bool appended, const PlaceProbe& probe);

// The file system that the program at programPath runs on: inner, with the library where
// LibraryDirectory puts it.
host::RedirectedFiles LibraryFilesFor(const std::string& programPath, bool appended, host::HostFiles& inner,
                                      const PlaceProbe& probe);
inline host::RedirectedFiles LibraryFilesFor(const std::string& programPath, bool appended, host::HostFiles& inner)
{
    return LibraryFilesFor(programPath, appended, inner, SystemProbe(inner));
}

}  // namespace host
