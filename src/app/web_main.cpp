// tesserium in a browser: reads the page's URL parameters, puts the library and the
// default settings beside the program's path, builds the machine and the web host, binds
// the machine and runs the program. The page mounts the program's directory on the
// browser's lasting storage before this runs.
#include <string>

#include "driver/tesserium_main.h"
#include "hosts/posix/posix_files.h"
#include "hosts/web/page_bridge.h"
#include "hosts/web/program_files.h"
#include "hosts/web/syncing_files.h"
#include "hosts/web/web_host.h"
#include "hosts/web/web_options.h"
#include "pc/machine.h"
#include "pc/pc.h"

namespace {

constexpr const char* OwnPath = "/tesserium/tesserium";
constexpr const char* LibraryPath = "/tesserium/tesserium.lib";
constexpr const char* SettingsPath = "/tesserium/tesserium.ini";
constexpr const char* BuiltLibrary = "/build/tesserium.lib";
constexpr const char* BuiltSettings = "/build/tesserium.ini";

}  // namespace

int main()
{
    host::CommonOptions options;
    std::string error;
    if (!web::ParseQuery(web::page::Query(), options, error)) {
        web::page::ShowError("This page's address has a parameter it cannot use: " + error + ".");
        return 0;
    }
    // The library comes with every build and replaces the stored one; the settings are
    // the user's once the setup dialog has saved them.
    if (!web::InstallFile(BuiltLibrary, LibraryPath, true, error) ||
        !web::InstallFile(BuiltSettings, SettingsPath, false, error)) {
        web::page::ShowError("The show cannot start: " + error + ".");
        return 0;
    }

    web::WebConfig config;
    config.virtualClock = web::VirtualClock(options);
    config.startCentis = options.startCentis;
    config.holdAfterFrames = options.frames;
    web::SyncingFiles files(host::PosixFiles(), [] { web::page::Persist(); });
    web::WebHost host(config, files);
    pc::Machine machine(host, host::MachineConfigFor(options.machine, OwnPath, config.virtualClock));
    pc::Bind(&machine);
    machine.Terminate(TesseriumMain());
}
