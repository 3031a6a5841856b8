#include "hosts/posix/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "host/host_files.h"

namespace host {
namespace {

// As many links as the kernel follows in one path.
constexpr int MostLinks = 40;

bool IsLink(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The folder part of path with its slash, "" for a bare name.
std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file whose companion path is, if path is one.
std::optional<std::string> CompanionBase(const std::string& path)
{
    const std::string suffix = SaveCompanion("");
    if (path.size() <= suffix.size() || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    return path.substr(0, path.size() - suffix.size());
}

}  // namespace

std::optional<std::string> FinalTarget(const std::string& path)
{
    std::string at = path;
    for (int hop = 0; hop <= MostLinks; ++hop) {
        if (!IsLink(at)) return at;
        char link[PATH_MAX];
        const ssize_t length = ::readlink(at.c_str(), link, sizeof link);
        if (length <= 0 || static_cast<size_t>(length) >= sizeof link) return std::nullopt;
        const std::string target(link, static_cast<size_t>(length));
        at = target.front() == '/' ? target : FolderOf(at) + target;
    }
    return std::nullopt;
}

std::optional<std::string> ReplacementPlace(const std::string& path)
{
    if (IsLink(path)) return FinalTarget(path);
    return CompanionPlace(path);
}

std::optional<std::string> CompanionPlace(const std::string& path)
{
    const std::optional<std::string> base = CompanionBase(path);
    if (!base || !IsLink(*base)) return path;
    const std::optional<std::string> target = FinalTarget(*base);
    if (!target) return std::nullopt;
    return SaveCompanion(*target);
}

int CreateFresh(const std::string& path, int flags)
{
    const std::string model = CompanionBase(path).value_or(path);
    struct stat kept {};
    const bool keep = ::stat(model.c_str(), &kept) == 0 && S_ISREG(kept.st_mode);
    const mode_t mode = keep ? kept.st_mode & 07777 : 0666;
    // Someone may put a name back between the removal and the creation: the creation then
    // fails rather than follow it, and is tried again a few times.
    for (int attempt = 0; attempt < 4; ++attempt) {
        int fd;
        do {
            fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            if (keep) {
                // The umask took bits away; the owner is kept where the process may set it.
                (void)::fchmod(fd, mode);
                struct stat made {};
                if (::fstat(fd, &made) == 0 && (made.st_uid != kept.st_uid || made.st_gid != kept.st_gid)) {
                    if (::fchown(fd, kept.st_uid, kept.st_gid) == 0) (void)::fchmod(fd, mode);
                }
            }
            return fd;
        }
        if (errno != EEXIST) return -1;
        struct stat there {};
        if (::lstat(path.c_str(), &there) == 0 && S_ISDIR(there.st_mode)) {
            errno = EISDIR;
            return -1;
        }
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace host
