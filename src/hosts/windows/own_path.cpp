/*
 * Asks Windows for the executable's path, growing the buffer until it fits, then converts it to
 * UTF-8 with forward slashes.
 */
#include "hosts/windows/own_path.h"

#include <windows.h>

#include <algorithm>

#include "hosts/windows/wide_text.h"

namespace host {

std::string OwnProgramPath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A truncated path returns the full buffer size, so only a smaller length is complete.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    std::string narrow = Narrow(path);
    std::replace(narrow.begin(), narrow.end(), '\\', '/');
    return narrow;
}

}  // namespace host
