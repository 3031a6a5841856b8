// tesserium.scr: the screen saver for Windows. Parses the screen-saver options, finds the
// settings file's place, builds the machine and the Win32 host, binds the machine and runs
// the program, which ends the process through the machine's Terminate.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/tesserium_main.h"
#include "hosts/common/common_options.h"
#include "hosts/common/error_line.h"
#include "hosts/windows/exit_guard.h"
#include "hosts/windows/own_path.h"
#include "hosts/windows/saver_options.h"
#include "hosts/windows/settings_place.h"
#include "hosts/windows/wide_text.h"
#include "hosts/windows/win32_files.h"
#include "hosts/windows/windows_host.h"
#include "pc/machine.h"
#include "pc/pc.h"

namespace {

// A message on standard error where the saver has one (started from a console), else in
// a message box.
void Report(const std::string& message)
{
    const std::string line = host::ErrorLine(message, "\r\n");
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD wrote = 0;
    if (error && error != INVALID_HANDLE_VALUE &&
        WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &wrote, nullptr))
        return;
    MessageBoxW(nullptr, host::Widen(message).c_str(), L"Tesserium", MB_OK | MB_ICONERROR);
}

std::string AppData()
{
    std::wstring value(MAX_PATH, L'\0');
    const DWORD length = GetEnvironmentVariableW(L"APPDATA", value.data(), static_cast<DWORD>(value.size()));
    if (length == 0 || length >= value.size()) return "";
    value.resize(length);
    return host::Narrow(value);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(host::Narrow(argv[i]));
    host::SaverOptions options;
    std::string error;
    if (!host::ParseSaverOptions(args, options, error)) {
        Report(error);
        return host::UsageExit;
    }
    host::WindowsConfig config;
    config.mode = options.mode;
    config.startCentis = options.startCentis;
    config.keyAfterFrames = options.frames;
    const HWND named = reinterpret_cast<HWND>(options.window);
    if (options.mode == host::SaverMode::Preview) {
        if (!IsWindow(named)) {
            Report("/p: no window " + std::to_string(options.window) + " to show the preview in");
            return host::UsageExit;
        }
        config.window = named;
    }
    if (options.mode == host::SaverMode::Setup && named && IsWindow(named)) config.window = named;
    // One show at a time: a second /s while one runs does nothing. The system closes the
    // mutex when the process ends.
    if (options.mode == host::SaverMode::Show) {
        CreateMutexW(nullptr, TRUE, L"Local\\Tesserium.ScreenSaver");
        if (GetLastError() == ERROR_ALREADY_EXISTS) return 0;
    }

    const std::string programPath = host::OwnProgramPath();
    const host::SaverPlaceProbe probe{
        AppData(), [](const std::string& directory) { return host::FolderWritable(directory); },
        [](const std::string& path) {
            return GetFileAttributesW(host::Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
        }};
    host::Win32Files files(host::ChooseSaverSettingsPlace(programPath, probe));
    const std::unique_ptr<host::WindowedHost> windows = host::OpenWindowsHost(config, files, error);
    if (!windows) {
        Report(error);
        return host::UsageExit;
    }
    pc::Machine machine(*windows, host::MachineConfigFor(host::MachineOptions{}, programPath, false));
    pc::Bind(&machine);
    host::GuardWindowsProcess(machine);
    machine.Terminate(TesseriumMain());
}
