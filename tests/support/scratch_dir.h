// A fresh folder of its own for a test, in the temporary folder, removed with everything in
// it (read-only folders inside it too) at the end of its life.
#pragma once

#include <string>
#include <vector>

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // The folder, without a trailing separator.
    const std::string& Path() const { return path_; }
    // The folder with its trailing separator, as ProgramDir holds it.
    std::string Dir() const { return path_ + "/"; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // The file `name` in the folder: written whole, read whole ("" when it cannot be read),
    // there or not.
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;
    // Copies the file at `from` into the folder as `name`; returns its path.
    std::string Copy(const std::string& from, const std::string& name) const;
    // The names in the folder, or in its subfolder `folder`, sorted.
    std::vector<std::string> Entries(const std::string& folder = "") const;

private:
    std::string path_;
};

// The whole file at path; "" when it cannot be read.
std::string ReadFile(const std::string& path);

// Whether the tests run as root, whom file permissions do not bind.
bool RunningAsRoot();
