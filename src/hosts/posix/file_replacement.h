// How a file that is replaced whole (the settings) is replaced on a POSIX file system, so
// that nobody who can write its folder can turn the save against another file:
//
// - The companion (SaveCompanion, host_files.h) is always a fresh file: whatever stands at
//   its name, a stale companion from a crash or a planted link, is removed (a link itself,
//   never what it points to) and the file is created exclusively, without following links.
// - A file that is a link is replaced where it finally points: its companion is made beside
//   the link's final target and renamed over that target, so the link stays a link.
// - The fresh file takes the permissions of the file it will replace, and its owner and
//   group where the process may set them; a file that replaces nothing gets 0666 less the
//   umask.
#pragma once

#include <optional>
#include <string>

namespace host {

// Where path finally points once every link of its last name is followed: path itself
// when it is no link; nothing for a chain of links that never ends.
std::optional<std::string> FinalTarget(const std::string& path);

// Where a companion lies: beside the final target of its file when that file is a link;
// any other name is itself. Nothing for a chain of links that never ends.
std::optional<std::string> CompanionPlace(const std::string& path);

// Where a rename onto path lands: a link's final target, a companion's place; any other
// name is itself. Nothing for a chain of links that never ends.
std::optional<std::string> ReplacementPlace(const std::string& path);

// Creates path as a fresh, empty file (flags as open(2) takes them, O_CREAT and O_EXCL
// added) with the permissions, owner and group of the file it replaces: for a companion
// the file beside it, else the one at path. Returns the descriptor, or -1 with errno set;
// a directory at path is left alone (EISDIR).
int CreateFresh(const std::string& path, int flags);

}  // namespace host
