// The program's own folder for whole-program runs: a scratch folder holding a copy of the
// built program and, when asked, the build's default library beside it; the settings file
// written there, the runs started there and the frames and snapshots they recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/run_program.h"
#include "support/picture_file.h"
#include "support/scratch_dir.h"

// The build's own files: the program, the default library beside it, the library tool.
std::string BuiltProgram();
std::string DefaultLibrary();
std::string LibraryTool();

// What lies beside a copied program.
enum class ProgramLibrary : uint8_t {
    Default,  // the build's default library, as tesserium.lib
    None,     // nothing: the test puts its own library there, or none
};

// Copies the program into folder (made when missing), with the library; returns the copy's path.
std::string CopyProgram(const std::string& folder, ProgramLibrary library);

class ProgramFolder : public ScratchDir {
public:
    // The program in the folder, or in its subfolder `place` when one is named.
    explicit ProgramFolder(ProgramLibrary library = ProgramLibrary::Default, const std::string& place = "");

    // The copy of the program, and the folder it stands and runs in.
    const std::string& Program() const { return program_; }
    const std::string& Place() const { return place_; }

    // Writes the settings file beside the program: "[SETUP]" and the lines, each of which
    // ends in CR LF.
    void Settings(const std::string& lines) const;

    // Runs the program in its folder with args.
    ProgramRun Run(const std::vector<std::string>& args, const RunOptions& options = {}) const;
    // Runs the program on the headless host with the input script `input`, written in the
    // program's folder as record.txt, recording into the folder `record`; args follow.
    ProgramRun RunScript(const std::string& record, const std::string& input,
                         const std::vector<std::string>& args = {}) const;

    // What runs recorded into the folder `record`, a path from the program's folder: how
    // many frames, frame n and snapshot n (empty when there is none).
    int Frames(const std::string& record) const;
    Picture Frame(const std::string& record, int n) const;
    Picture Snapshot(const std::string& record, int n) const;

private:
    std::string beside_;  // the program's folder as a path from the scratch folder, "" or "place/"
    std::string place_;
    std::string program_;
};
