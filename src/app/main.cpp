// tesserium: parses the command line, builds the machine and the host (on the process's
// file system, with the settings file and the library where an installed program keeps
// them), binds the machine and runs the program, which ends the process through the
// machine's Terminate.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "app/command_line/command_line.h"
#include "app/command_line/usage_text.h"
#include "carried_library.h"
#include "driver/tesserium_main.h"
#include "hosts/common/error_line.h"
#include "hosts/desktop/desktop_host.h"
#if TESSERIUM_WITH_X11
#include "hosts/desktop/x11/x11_window_system.h"
#endif
#if TESSERIUM_WITH_WAYLAND
#include "hosts/desktop/wayland/wayland_window_system.h"
#endif
#include "hosts/headless/headless_host.h"
#include "hosts/headless/input_script.h"
#include "hosts/headless/png_recorder.h"
#include "hosts/posix/installed_library.h"
#include "hosts/posix/local_time.h"
#include "hosts/posix/posix_files.h"
#include "hosts/posix/process_guard.h"
#include "hosts/posix/settings_place.h"
#include "pc/machine.h"
#include "pc/pc.h"

namespace {

void Report(const std::string& message) { std::fputs(host::ErrorLine(message).c_str(), stderr); }

int BadCommandLine(const std::string& message)
{
    Report(message);
    std::fputs(app::UsageHint.c_str(), stderr);
    return host::UsageExit;
}

// The program's own full path, symbolic links resolved.
std::string ProgramPath(const char* argv0)
{
    // Both calls report through ec instead of throwing. If /proc/self/exe cannot be resolved,
    // argv0 is made absolute against the current directory, its links left as they are; argv0
    // unchanged is the last resort.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", ec);
    if (!ec) return self.string();
    const std::filesystem::path fallback = std::filesystem::absolute(argv0, ec);
    return ec ? std::string(argv0) : fallback.string();
}

// The window systems the desktop host knows better than SDL alone does, as this build has
// them: the host takes the one that SDL's video driver is.
host::WindowSystems WindowSystems()
{
    static const host::WindowSystem* const parts[] = {
#if TESSERIUM_WITH_X11
        &host::X11WindowSystem::Part(),
#endif
#if TESSERIUM_WITH_WAYLAND
        &host::WaylandWindowSystem::Part(),
#endif
        nullptr,
    };
    return host::WindowSystems(parts, std::size(parts) - 1);
}

// The desktop host's configuration for the modes it runs: the desktop, the hack and the
// setup dialog.
host::DesktopConfig DesktopConfigFor(const app::CommandLine& line)
{
    host::DesktopConfig config;
    config.startCentis = line.common.startCentis;
    config.keyAfterFrames = line.common.frames;
    if (const auto* desktop = std::get_if<app::DesktopRun>(&line.mode)) {
        config.fullScreen = !desktop->window;
        config.windowWidth = desktop->windowWidth;
        config.windowHeight = desktop->windowHeight;
    } else if (const auto* hack = std::get_if<app::HackRun>(&line.mode)) {
        config.foreignWindow = hack->window;
    } else if (const auto* setup = std::get_if<app::SetupRun>(&line.mode)) {
        config.setup = true;
        config.fullScreen = false;
        config.windowWidth = setup->windowWidth;
        config.windowHeight = setup->windowHeight;
    }
    return config;
}

// The desktop: full screen or a window, with keyboard, mouse and sound, on the real clock.
int RunDesktop(const host::DesktopConfig& config, const host::MachineOptions& machineOptions, const char* argv0)
{
    host::SetGuardOptions(host::GuardOptions{.termEndsNormally = config.foreignWindow.has_value()});
    std::string error;
    const std::string programPath = ProgramPath(argv0);
    host::RedirectedFiles settings = host::SettingsFilesFor(programPath);
    host::RedirectedFiles files =
        host::LibraryFilesFor(programPath, CarriesLibrary(programPath, host::PosixFiles()), settings);
    const std::unique_ptr<host::WindowedHost> desktop = host::OpenDesktopHost(config, WindowSystems(), files, error);
    if (!desktop) {
        Report(error);
        return host::UsageExit;
    }
    pc::Machine machine(*desktop, host::MachineConfigFor(machineOptions, programPath, false));
    pc::Bind(&machine);
    host::GuardProcess(machine, host::GuardOptions{.termEndsNormally = config.foreignWindow.has_value()});
    machine.Terminate(TesseriumMain());
}

// The GIF and the video that the run asks for, as far as the command line tells.
bool ExportsFor(const app::HeadlessRun& run, std::optional<uint32_t> frames, host::ExportConfig& exports,
                std::string& error)
{
    exports.gifFile = run.gifFile;
    exports.videoFile = run.videoFile;
    exports.framesAsked = frames;
    if (!run.gifFile.empty() && !host::GifWriter::BuiltIn()) {
        error = "--gif: this tesserium was built without GIF export (giflib, libgif-dev)";
        return false;
    }
    if (run.videoFile.empty()) return true;
    if (run.videoFile == run.gifFile) {
        error = "--gif and --video name the same file";
        return false;
    }
    if (!host::VideoWriter::BuiltIn()) {
        error = "--video: this tesserium was built without video export (FFmpeg's libavcodec, libavformat)";
        return false;
    }
    if (!host::VideoWriter::KnownKind(run.videoFile, error)) return false;
    return run.videoSize.empty() ||
           host::VideoWriter::ParseSize(run.videoSize, exports.videoWidth, exports.videoHeight, error);
}

// No window and no sound: the virtual clock or the real one, scripted input, the
// recording and the exports. Everything the run needs is checked before the machine
// starts.
int RunHeadless(const app::HeadlessRun& run, const host::CommonOptions& common, const char* argv0)
{
    std::string error;
    host::HeadlessConfig headless;
    headless.realtime = run.realtime;
    headless.startCentis = common.startCentis ? *common.startCentis : host::LocalTimeOfDayCentis();
    headless.keyAfterFrames = common.frames;
    if (!run.inputFile.empty() && !host::ReadInputScript(run.inputFile, headless.script, error))
        return BadCommandLine(error);
    if (!run.recordDirectory.empty()) {
        if (!host::PrepareRecordDirectory(run.recordDirectory, error)) {
            Report(error);
            return host::HeadlessExit::RecordFailed;
        }
        headless.recordDirectory = run.recordDirectory;
    }
    if (!ExportsFor(run, common.frames, headless.exports, error)) return BadCommandLine(error);
    // FFmpeg's libraries are loaded only for a video, and a machine may lack them.
    if (!run.videoFile.empty() && !host::VideoWriter::Load(error)) {
        Report(error);
        return host::HeadlessExit::Unavailable;
    }

    const std::string programPath = ProgramPath(argv0);
    host::RedirectedFiles settings = host::SettingsFilesFor(programPath);
    host::RedirectedFiles files =
        host::LibraryFilesFor(programPath, CarriesLibrary(programPath, host::PosixFiles()), settings);
    host::HeadlessHost host(std::move(headless), files);
    if (!host.OpenExports(error)) {
        Report(error);
        return host::HeadlessExit::RecordFailed;
    }
    // No monitor: nothing to wait for.
    pc::Machine machine(host, host::MachineConfigFor(common.machine, programPath, true));
    host.SetTerminate([&machine](int exitCode) { machine.Terminate(exitCode); });
    pc::Bind(&machine);
    host::GuardProcess(machine);
    machine.Terminate(TesseriumMain());
}

}  // namespace

int main(int argc, char** argv)
{
    host::GuardFromStart();
    const std::vector<std::string> args(argv + 1, argv + argc);
    app::CommandLine line;
    std::string error;
    if (!app::ParseCommandLine(args, std::getenv("XSCREENSAVER_WINDOW"), line, error)) return BadCommandLine(error);
    if (std::holds_alternative<app::HelpAsked>(line.mode)) {
        std::fputs(app::UsageText().c_str(), stdout);
        return 0;
    }
    if (std::holds_alternative<app::VersionAsked>(line.mode)) {
        std::puts(host::VersionText.c_str());
        return 0;
    }
    if (const auto* headless = std::get_if<app::HeadlessRun>(&line.mode))
        return RunHeadless(*headless, line.common, argv[0]);
    return RunDesktop(DesktopConfigFor(line), line.common.machine, argv[0]);
}
