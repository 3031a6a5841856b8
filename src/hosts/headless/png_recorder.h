// Writes shown frames and snapshots as PNG files: 640x350, 8-bit palette, each pixel the
// colour number 0..15, and a 16-entry palette giving each colour the DAC colour it shows,
// each 6-bit channel v written as (v << 2) | (v >> 4). A frame shown in a text mode is
// written black.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/frame.h"

namespace host {

// Writes one frame to path. Returns false with a one-line error naming the file.
bool WriteFramePng(const std::string& path, const Frame& frame, std::string& error);

// Makes directory (and its missing parents) and checks that files can be created in it.
// Returns false with a one-line error.
bool PrepareRecordDirectory(const std::string& directory, std::string& error);

class PngRecorder {
public:
    explicit PngRecorder(std::string directory) : directory_(std::move(directory)) {}

    // DIR/frame-000001.png, DIR/frame-000002.png, ... one per call.
    bool WriteFrame(const Frame& frame, std::string& error);
    // DIR/snapshot-000001.png, ... one per call.
    bool WriteSnapshot(const Frame& frame, std::string& error);

    int Frames() const { return frames_; }
    int Snapshots() const { return snapshots_; }
    const std::string& Directory() const { return directory_; }

private:
    std::string NumberedPath(const char* prefix, int number) const;

    std::string directory_;
    int frames_ = 0;
    int snapshots_ = 0;
};

}  // namespace host
