/*
 * Rewrites the path of one file, and of its save companion, before handing the call to the inner
 * file system; other paths go through as they came. Open, Create, Remove and Rename ask Moved
 * first and take the new path from Map. Create and Rename also build the target directory
 * beforehand, since the inner call then needs it to exist. The strings are set once in the
 * constructor, so each answer depends only on the path given.
 */
#include "hosts/posix/redirected_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace host {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A file that was never made has no folder yet either; the program only knows its own
// folder, where that is "file not found".
FileError AsMissingFile(FileError error) { return error == FileError::PathNotFound ? FileError::FileNotFound : error; }

}  // namespace

bool SameFileName(const std::string& a, const std::string& b)
{
    // The sizes must be compared first: std::equal takes its length from a alone and would read
    // past the end of a shorter b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

RedirectedFiles::RedirectedFiles(HostFiles& inner, std::string fromDirectory, std::string fileName,
                                 std::string toDirectory)
    : inner_(inner),
      fromDirectory_(std::move(fromDirectory)),
      fileName_(std::move(fileName)),
      toDirectory_(std::move(toDirectory))
{}

bool RedirectedFiles::Moved(const std::string& path) const
{
    if (fromDirectory_ == toDirectory_) return false;
    const size_t slash = path.rfind('/');
    const size_t leafAt = slash == std::string::npos ? 0 : slash + 1;
    // With fromDirectory_ "/p/", the path "/p/a.ini" has leafAt 3 and matches, while
    // "/p/sub/a.ini" has leafAt 7 and does not. A bare name has leafAt 0, which matches only an
    // empty fromDirectory_.
    if (path.compare(0, leafAt, fromDirectory_) != 0 || leafAt != fromDirectory_.size()) return false;
    const std::string leaf = path.substr(leafAt);
    return SameFileName(leaf, fileName_) || SameFileName(leaf, SaveCompanion(fileName_));
}

std::string RedirectedFiles::Map(const std::string& path) const
{
    if (!Moved(path)) return path;
    // Moved leaves just two possible names, so the length tells them apart whatever their letter
    // case.
    const bool companion = path.size() - fromDirectory_.size() != fileName_.size();
    const std::string moved = toDirectory_ + fileName_;
    return companion ? SaveCompanion(moved) : moved;
}

FileError RedirectedFiles::MakeToDirectory() const
{
    // Starting at 1 skips the root slash, and the closing '/' brings in the last directory:
    // "/h/c/t/" tries "/h", "/h/c" and "/h/c/t" in turn.
    for (size_t slash = toDirectory_.find('/', 1); slash != std::string::npos;
         slash = toDirectory_.find('/', slash + 1)) {
        const std::string directory = toDirectory_.substr(0, slash);
        // EEXIST also covers a plain file of that name; the next level down then fails with
        // ENOTDIR.
        if (::mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST) continue;
        switch (errno) {
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return FileError::PathNotFound;
        default: return FileError::AccessDenied;
        }
    }
    return FileError::None;
}

int RedirectedFiles::Open(const std::string& path, Mode mode, FileError& error)
{
    if (!Moved(path)) return inner_.Open(path, mode, error);
    const int fd = inner_.Open(Map(path), mode, error);
    error = AsMissingFile(error);
    return fd;
}

int RedirectedFiles::Create(const std::string& path, FileError& error)
{
    if (!Moved(path)) return inner_.Create(path, error);
    error = MakeToDirectory();
    if (error != FileError::None) return -1;
    return inner_.Create(Map(path), error);
}

FileError RedirectedFiles::Remove(const std::string& path)
{
    if (!Moved(path)) return inner_.Remove(path);
    return AsMissingFile(inner_.Remove(Map(path)));
}

FileError RedirectedFiles::Rename(const std::string& from, const std::string& to)
{
    if (Moved(to)) {
        const FileError error = MakeToDirectory();
        if (error != FileError::None) return error;
    }
    const FileError error = inner_.Rename(Map(from), Map(to));
    // Only a moved source can lack its directory without the program knowing, so errors for other
    // sources stay as they are.
    return Moved(from) ? AsMissingFile(error) : error;
}

}  // namespace host
