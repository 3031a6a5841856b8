// tesserium: parses the host options, builds the machine and the host (on the process's
// file system, with the settings file and the library where an installed program keeps
// them), binds the machine and runs the program, which ends the process through the
// machine's Terminate.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "carried_library.h"
#include "driver/tesserium_main.h"
#include "hosts/common/host_options.h"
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

int BadCommandLine(const std::string& message)
{
    std::fprintf(stderr, "tesserium: %s\n%s", message.c_str(), host::UsageHint.c_str());
    return host::UsageExit;
}

// The program's own full path, symbolic links resolved.
std::string ProgramPath(const char* argv0)
{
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

// The desktop: full screen or a window, with keyboard, mouse and sound, on the real clock.
int RunDesktop(const host::HostOptions& options, const char* argv0)
{
    if (!options.recordDirectory.empty()) return BadCommandLine("--record needs --headless");
    if (!options.inputFile.empty()) return BadCommandLine("--input needs --headless");
    if (!options.gifFile.empty()) return BadCommandLine("--gif needs --headless");
    if (!options.videoFile.empty() || !options.videoSize.empty()) return BadCommandLine("--video needs --headless");
    std::string error;
    host::DesktopConfig config;
    if (!host::ForeignWindowFor(options, std::getenv("XSCREENSAVER_WINDOW"), config.foreignWindow, error))
        return BadCommandLine(error);
    host::SetGuardOptions(host::GuardOptions{.termEndsNormally = config.foreignWindow.has_value()});
    config.setup = options.setup;
    config.fullScreen = !options.window && !options.setup;
    config.windowWidth = options.windowWidth;
    config.windowHeight = options.windowHeight;
    config.startCentis = options.startCentis;
    config.keyAfterFrames = options.frames;
    const std::string programPath = ProgramPath(argv0);
    host::RedirectedFiles settings = host::SettingsFilesFor(programPath);
    host::RedirectedFiles files =
        host::LibraryFilesFor(programPath, CarriesLibrary(programPath, host::PosixFiles()), settings);
    const std::unique_ptr<host::WindowedHost> desktop = host::OpenDesktopHost(config, WindowSystems(), files, error);
    if (!desktop) {
        std::fprintf(stderr, "tesserium: %s\n", error.c_str());
        return host::UsageExit;
    }
    pc::Machine machine(*desktop, host::MachineConfigFor(options, programPath));
    pc::Bind(&machine);
    host::GuardProcess(machine, host::GuardOptions{.termEndsNormally = config.foreignWindow.has_value()});
    machine.Terminate(TesseriumMain());
}

// The GIF and the video that the options ask for, as far as the command line tells.
bool ExportsFor(const host::HostOptions& options, host::ExportConfig& exports, std::string& error)
{
    exports.gifFile = options.gifFile;
    exports.videoFile = options.videoFile;
    exports.framesAsked = options.frames;
    if (!options.gifFile.empty() && !host::GifWriter::BuiltIn()) {
        error = "--gif: this tesserium was built without GIF export (giflib, libgif-dev)";
        return false;
    }
    if (!options.videoSize.empty() && options.videoFile.empty()) {
        error = "--video-size needs --video";
        return false;
    }
    if (options.videoFile.empty()) return true;
    if (options.videoFile == options.gifFile) {
        error = "--gif and --video name the same file";
        return false;
    }
    if (!host::VideoWriter::BuiltIn()) {
        error = "--video: this tesserium was built without video export (FFmpeg's libavcodec, libavformat)";
        return false;
    }
    if (!host::VideoWriter::KnownKind(options.videoFile, error)) return false;
    return options.videoSize.empty() ||
           host::VideoWriter::ParseSize(options.videoSize, exports.videoWidth, exports.videoHeight, error);
}

}  // namespace

int main(int argc, char** argv)
{
    host::GuardFromStart();
    const std::vector<std::string> args(argv + 1, argv + argc);
    host::HostOptions options;
    std::string error;
    if (!host::ParseHostOptions(args, options, error)) return BadCommandLine(error);
    if (options.help) {
        std::fputs(host::UsageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts(host::VersionText.c_str());
        return 0;
    }
    if (!options.headless) return RunDesktop(options, argv[0]);

    // Everything the run needs is checked before the machine starts.
    host::HeadlessConfig headless;
    headless.realtime = options.realtime;
    headless.startCentis = options.startCentis ? *options.startCentis : host::LocalTimeOfDayCentis();
    headless.keyAfterFrames = options.frames;
    if (!options.inputFile.empty() && !host::ReadInputScript(options.inputFile, headless.script, error))
        return BadCommandLine(error);
    if (!options.recordDirectory.empty()) {
        if (!host::PrepareRecordDirectory(options.recordDirectory, error)) {
            std::fprintf(stderr, "tesserium: %s\n", error.c_str());
            return host::HeadlessExit::RecordFailed;
        }
        headless.recordDirectory = options.recordDirectory;
    }
    if (!ExportsFor(options, headless.exports, error)) return BadCommandLine(error);

    const std::string programPath = ProgramPath(argv[0]);
    host::RedirectedFiles settings = host::SettingsFilesFor(programPath);
    host::RedirectedFiles files =
        host::LibraryFilesFor(programPath, CarriesLibrary(programPath, host::PosixFiles()), settings);
    host::HeadlessHost host(std::move(headless), files);
    if (!host.OpenExports(error)) {
        std::fprintf(stderr, "tesserium: %s\n", error.c_str());
        return host::HeadlessExit::RecordFailed;
    }
    pc::Machine machine(host, host::MachineConfigFor(options, programPath));
    host.SetTerminate([&machine](int exitCode) { machine.Terminate(exitCode); });
    pc::Bind(&machine);
    host::GuardProcess(machine);
    machine.Terminate(TesseriumMain());
}
