/*
 * Builds the bytes of an object library in memory, and moves whole files between memory and disk.
 * LibraryBytes touches no file, and the two file functions take any bytes without knowing the
 * library format. Both of these report a failure by returning false with a message that starts
 * with the path, and both close their descriptor on every way out.
 */
#include "tools/library_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tool {
namespace {

void Put16(std::string& s, uint16_t v)
{
    s += static_cast<char>(v);
    s += static_cast<char>(v >> 8);
}

void Put32At(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

}  // namespace

// A name's length is stored in one byte and the counts in 16 bits, so callers must keep names to
// 255 bytes, and objects and points to 65535.
std::string LibraryBytes(const std::vector<LibraryObject>& objects)
{
    size_t largest = 0;
    for (const LibraryObject& o : objects) largest = std::max(largest, o.points.size());
    std::string bytes;
    Put16(bytes, static_cast<uint16_t>(objects.size()));
    Put16(bytes, static_cast<uint16_t>(largest));
    bytes.resize(4 + 4 * objects.size(), '\0');
    for (size_t i = 0; i < objects.size(); ++i) {
        const LibraryObject& o = objects[i];
        // The record starts where the bytes end now, which is known only once the earlier records
        // are written. With two objects the first starts at 4 + 8 = 12; a name of 4 letters and 8
        // points take 1 + 4 + 2 + 48 = 55 bytes, so the second starts at 67.
        Put32At(bytes, 4 + 4 * i, static_cast<uint32_t>(bytes.size()));
        bytes += static_cast<char>(o.name.size());
        bytes += o.name;
        Put16(bytes, static_cast<uint16_t>(o.points.size()));
        for (const Point3& p : o.points) {
            Put16(bytes, static_cast<uint16_t>(p.x));
            Put16(bytes, static_cast<uint16_t>(p.y));
            Put16(bytes, static_cast<uint16_t>(p.z));
        }
    }
    return bytes;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error, int64_t mostBytes,
                   const std::string& kind)
{
    // Opened without blocking, so that a FIFO nobody writes cannot hold the tool up.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = path + ": cannot be opened: " + std::strerror(errno);
        return false;
    }
    const auto refuse = [&](const std::string& what) {
        error = path + ": " + what;
        ::close(fd);
        return false;
    };
    struct stat st {};
    // Asks the open descriptor rather than the path, so that the file examined is the one that is
    // read.
    if (::fstat(fd, &st) != 0) return refuse(std::string("cannot be read: ") + std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return refuse("is a folder, not " + kind);
    if (!S_ISREG(st.st_mode)) return refuse("is not a regular file, so it cannot be " + kind);
    if (st.st_size > mostBytes) {
        return refuse("holds " + std::to_string(st.st_size) + " bytes, more than " + kind + " may (at most " +
                      std::to_string(mostBytes) + ")");
    }
    bytes.clear();
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return refuse(std::string("cannot be read: ") + std::strerror(errno));
        if (got == 0) break;
        // A file that grows while it is read stops at the limit too.
        if (static_cast<int64_t>(bytes.size()) + got > mostBytes) {
            return refuse("grew past the " + std::to_string(mostBytes) + " bytes " + kind + " may hold");
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error,
                         std::optional<mode_t> mode)
{
    std::string temp = path + ".tmp-XXXXXX";
    // The temporary file lies beside path because rename does not work across file systems.
    // mkstemp fills in the X's in place and creates the file with mode 0600.
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = path + ": cannot be written: " + std::strerror(errno);
        return false;
    }
    const auto fail = [&](const std::string& what) {
        error = path + ": " + what + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail("cannot be written");
        done += static_cast<size_t>(n);
    }
    mode_t permissions = 0644;
    if (mode) {
        permissions = *mode;
    } else {
        // The umask can be read only by setting it, so it is set and put back. A umask of 0077
        // turns 0644 into 0600; a mode given by the caller is used as it is.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        permissions &= ~mask;
    }
    if (::fchmod(fd, permissions) != 0) return fail("cannot set its permissions");
    // The data goes to the disk before the rename, or a crash could leave path naming a file
    // without its contents.
    if (::fsync(fd) != 0) return fail("cannot be written to the disk");
    // Does not go through fail, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        error = path + ": cannot be written: " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = path + ": cannot be put in place: " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace tool
