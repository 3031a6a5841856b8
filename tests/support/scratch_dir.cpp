/*
 * Creates a uniquely named folder, offers file helpers that take names relative to it, and deletes
 * it on destruction. Cleanup ignores errors, since a destructor must not throw, whereas the
 * constructor, Copy and Entries throw when the file system refuses.
 */
#include "support/scratch_dir.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

ScratchDir::ScratchDir()
{
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and that
    // string then holds the real path.
    std::string pattern = (fs::temp_directory_path() / "tesserium_test.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        // Deleting entries needs write access to their folder. It is granted before the iterator
        // steps on, and so before it descends into that folder.
        if (it->is_directory(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

void ScratchDir::Write(const std::string& name, const std::string& bytes) const
{
    std::ofstream(*this / name, std::ios::binary) << bytes;
}

std::string ScratchDir::Read(const std::string& name) const { return ReadFile(*this / name); }

bool ScratchDir::Exists(const std::string& name) const
{
    std::error_code ignored;
    return fs::exists(*this / name, ignored);
}

std::string ScratchDir::Copy(const std::string& from, const std::string& name) const
{
    const std::string to = *this / name;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    return to;
}

std::vector<std::string> ScratchDir::Entries(const std::string& folder) const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.empty() ? path_ : *this / folder)) {
        names.push_back(entry.path().filename());
    }
    // The directory iterator promises no order, and tests need a repeatable one.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool RunningAsRoot() { return ::geteuid() == 0; }
