/*
 * Sets up a folder the built program can run in. Construction copies the program there, settings
 * and scripts are written beside it, and runs use it as working directory, so record folders named
 * in the arguments are looked up under it afterwards. Settings have to be written before the run
 * that should read them.
 */
#include "e2e/program_folder.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string BuiltFile(const std::string& name) { return (fs::path(TESSERIUM_BIN).parent_path() / name).string(); }

}  // namespace

std::string BuiltProgram() { return TESSERIUM_BIN; }
std::string DefaultLibrary() { return BuiltFile("tesserium.lib"); }
std::string LibraryTool() { return BuiltFile("tesserium-lib"); }

std::string CopyProgram(const std::string& folder, ProgramLibrary library)
{
    fs::create_directories(folder);
    const std::string program = folder + "/tesserium";
    // Without overwrite_existing, a second copy into the same folder would throw.
    fs::copy_file(BuiltProgram(), program, fs::copy_options::overwrite_existing);
    if (library == ProgramLibrary::Default) {
        fs::copy_file(DefaultLibrary(), folder + "/tesserium.lib", fs::copy_options::overwrite_existing);
    }
    return program;
}

// Members initialise in the header's declaration order, and program_ needs place_ to be set
// already, so that order must stay.
ProgramFolder::ProgramFolder(ProgramLibrary library, const std::string& place)
    : beside_(place.empty() ? "" : place + "/"),
      place_(place.empty() ? Path() : *this / place),
      program_(CopyProgram(place_, library))
{}

void ProgramFolder::Settings(const std::string& lines) const
{
    Write(beside_ + "tesserium.ini", "[SETUP]\r\n" + lines);
}

ProgramRun ProgramFolder::Run(const std::vector<std::string>& args, const RunOptions& options) const
{
    return RunProgram(program_, args, place_, options);
}

ProgramRun ProgramFolder::RunScript(const std::string& record, const std::string& input,
                                    const std::vector<std::string>& args) const
{
    // For record "rec" this writes rec.txt and passes --input rec.txt --record rec, both relative
    // because the run starts in place_.
    const std::string script = record + ".txt";
    Write(beside_ + script, input);
    std::vector<std::string> all{"--headless", "--input", script, "--record", record};
    all.insert(all.end(), args.begin(), args.end());
    return Run(all);
}

int ProgramFolder::Frames(const std::string& record) const { return CountRecorded(place_ + "/" + record, "frame"); }

Picture ProgramFolder::Frame(const std::string& record, int n) const
{
    return ReadPicture(Recorded(place_ + "/" + record, "frame", n));
}

Picture ProgramFolder::Snapshot(const std::string& record, int n) const
{
    return ReadPicture(Recorded(place_ + "/" + record, "snapshot", n));
}
