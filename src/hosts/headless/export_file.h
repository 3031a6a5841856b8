// The file that an export (the GIF, the video) becomes. A regular file, or a name that
// does not exist yet, is written under a name of its own beside it (NAME.part) and takes
// its name only once complete, so that a failed or interrupted export leaves no broken
// file and replaces no good one. Anything else (a pipe, a device) is written in place.
#pragma once

#include <string>

namespace host {

class ExportFile {
public:
    ExportFile() = default;
    ExportFile(const ExportFile&) = delete;
    ExportFile& operator=(const ExportFile&) = delete;
    ~ExportFile() { Discard(); }

    // Chooses where to write `path` and checks that a file can be made there (it is made,
    // empty). Returns false with a one-line error naming path.
    bool Open(const std::string& path, std::string& error);

    // The name to write to until Commit.
    const std::string& WritePath() const { return writePath_; }
    const std::string& FinalPath() const { return finalPath_; }
    // Written under a name of its own (false: in place, a pipe or a device).
    bool Aside() const { return aside_; }

    // The written file takes its final name. Returns false with a one-line error.
    bool Commit(std::string& error);
    // Removes what was written (in place: nothing). Nothing happens after Commit.
    void Discard();

private:
    std::string finalPath_;
    std::string writePath_;
    bool aside_ = false;  // written under a name of its own
    bool open_ = false;
};

}  // namespace host
