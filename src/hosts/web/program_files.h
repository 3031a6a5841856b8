// The program's directory on the page: the files that come with the build (the object
// library, the default settings) are put beside the program's path before it starts.
#pragma once

#include <string>

namespace web {

// Copies the file at `from` to `to`. replace: an existing file at `to` is overwritten
// and the copy gets a fixed time stamp, so that lasting storage sees the same file at
// every start; otherwise an existing file - found case-insensitively, as the program's
// DOS finds it - is kept. Returns false with a one-line error when the copy fails.
bool InstallFile(const std::string& from, const std::string& to, bool replace, std::string& error);

}  // namespace web
