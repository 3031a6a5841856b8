/*
 * Copies a file by reading it whole into memory and then writing it out, or keeps a file that is
 * already there. When keeping is asked for, the target's directory is first searched for the name
 * in any letter case. The source is read to its end before the target is opened, so an unreadable
 * source leaves an old target as it was.
 */
#include "hosts/web/program_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace web {

namespace {

// Folds A-Z only, whatever the locale; bytes beyond ASCII must match exactly.
bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool ExistsIgnoringCase(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // The slash stays with the directory, so "/a.ini" is looked up in "/" and not in an empty
    // path.
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (SameIgnoringCase(entry->d_name, name)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

bool ReadWhole(const std::string& path, std::vector<char>& bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[16384];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    ::close(fd);
    // read gives 0 at the end of the file and -1 on failure, so an empty file still succeeds.
    return n == 0;
}

bool WriteWhole(const std::string& path, const std::vector<char>& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // close comes first in the test, so the descriptor is released even after a short write.
    return ::close(fd) == 0 && done == bytes.size();
}

}  // namespace

bool InstallFile(const std::string& from, const std::string& to, bool replace, std::string& error)
{
    if (!replace && ExistsIgnoringCase(to)) return true;
    std::vector<char> bytes;
    if (!ReadWhole(from, bytes)) {
        error = "cannot read " + from + ": " + std::strerror(errno);
        return false;
    }
    if (!WriteWhole(to, bytes)) {
        error = "cannot write " + to + ": " + std::strerror(errno);
        return false;
    }
    if (replace) {
        // Set after the write, which would itself move the time stamp.
        const utimbuf fixed{0, 0};
        ::utime(to.c_str(), &fixed);
    }
    return true;
}

}  // namespace web
