// What the desktop host does for the system it runs on, around SDL: the environment that
// the desktop's services need, the video drivers to try, the probe for a renderer in
// hardware, and the sound library's own reports. On Linux (linux_session.cpp) these mend
// what SDL would otherwise do there; elsewhere (portable_session.cpp) SDL chooses alone.
#pragma once

#include <string>

namespace host::session {

// Before SDL starts.
void Prepare();

// The SDL video drivers to try, for SDL_HINT_VIDEODRIVER ("" lets SDL choose), for a
// window of the show's own or another program's window (foreignWindow). False with a
// one-line error when the environment names nothing to show on for it.
bool VideoDrivers(bool foreignWindow, std::string& drivers, std::string& error);

// Why SDL found no display, given SDL's own error.
std::string NoDisplay(const std::string& sdlError);

// Whether a renderer drawn in hardware is to be had here, asked before SDL starts.
bool HardwareRendererAvailable();

// Before the sound device opens.
void QuietSoundLibrary();

}  // namespace host::session
