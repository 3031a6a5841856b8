/*
 * Picks the name to write to, then either renames the finished file over the final one or removes
 * it, with open_ telling whether there is still something to settle.
 */
#include "hosts/headless/export_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {

bool ExportFile::Open(const std::string& path, std::string& error)
{
    Discard();
    const auto failed = [&](const char* why) {
        error = "cannot write " + path + ": " + why;
        return false;
    };
    if (path.empty()) return failed("no file name given");
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return failed("it is a directory");
    aside_ = !exists || S_ISREG(st.st_mode);
    finalPath_ = path;
    writePath_ = aside_ ? path + ".part" : path;
    // A leftover .part is emptied, while a pipe or device is opened without truncation; the
    // descriptor only proves that the name can be opened for writing.
    const int fd = ::open(writePath_.c_str(), O_WRONLY | O_CREAT | (aside_ ? O_TRUNC : 0) | O_CLOEXEC, 0644);
    if (fd < 0) return failed(std::strerror(errno));
    ::close(fd);
    open_ = true;
    return true;
}

bool ExportFile::Commit(std::string& error)
{
    if (!open_) return true;
    if (aside_ && std::rename(writePath_.c_str(), finalPath_.c_str()) != 0) {
        // The reason is read before Discard, whose remove may change errno.
        error = "cannot write " + finalPath_ + ": " + std::strerror(errno);
        Discard();
        return false;
    }
    open_ = false;
    return true;
}

void ExportFile::Discard()
{
    if (open_ && aside_) std::remove(writePath_.c_str());
    open_ = false;
}

}  // namespace host
