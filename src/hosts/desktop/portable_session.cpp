// The desktop session elsewhere than on Linux: SDL chooses its video driver and its
// renderer by itself, and the renderer presenter refuses one drawn in software.
#include <string>

#include "hosts/desktop/session_setup.h"

namespace host::session {

void Prepare() {}

bool VideoDrivers(bool foreignWindow, std::string& drivers, std::string& error)
{
    drivers.clear();
    if (!foreignWindow) return true;
    error = "this system has no other programs' windows to draw into";
    return false;
}

std::string NoDisplay(const std::string& sdlError) { return sdlError; }

bool HardwareRendererAvailable() { return true; }

void QuietSoundLibrary() {}

}  // namespace host::session
