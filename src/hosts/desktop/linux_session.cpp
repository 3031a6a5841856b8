// The desktop session on Linux: X11, Wayland or the console's KMS/DRM, D-Bus for the
// desktop's services, ALSA for sound.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "hosts/desktop/session_setup.h"
#include "hosts/desktop/window_presenter.h"

// For builds with LeakSanitizer: the D-Bus library, which SDL uses to reach the desktop's
// services, keeps one allocation of its own to the end of the process, and so does SDL's
// Wayland driver with a few of its own (its cursor theme, its input objects).
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:libSDL2-2.0.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace host::session {

namespace {

bool Named(const char* variable)
{
    const char* value = SDL_getenv(variable);
    return value && *value;
}

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// SDL asks for the desktop's session bus (for input methods). Where no address is given the
// D-Bus library looks for the user's bus and, failing that, starts one through dbus-launch:
// a helper process that the show does not need and that outlives it. So when no address is
// set, the user's bus is named, and where there is none nothing is started.
void Prepare()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder =
        runtime && *runtime == '/' ? std::string(runtime) : "/run/user/" + std::to_string(getuid());
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder + "/bus").c_str(), 1);
}

// Only the window systems that the environment names are tried (and the console's
// KMS/DRM), so that a missing one says nothing on standard error and SDL never falls back
// to a driver that shows nothing. An SDL_VIDEODRIVER of the user's own wins. Another
// program's window is an X window.
bool VideoDrivers(bool foreignWindow, std::string& drivers, std::string& error)
{
    const bool x11 = Named("DISPLAY");
    if (foreignWindow) {
        if (!x11) {
            error = "no X display to draw into (DISPLAY is not set); use --headless to run without one";
            return false;
        }
        drivers = "x11";
        return true;
    }
    drivers = std::string(x11 ? "x11," : "") + (Named("WAYLAND_DISPLAY") ? "wayland," : "") + "kmsdrm";
    return true;
}

std::string NoDisplay(const std::string& sdlError)
{
    const bool named = Named("DISPLAY") || Named("WAYLAND_DISPLAY") || Named("SDL_VIDEODRIVER");
    return named ? sdlError : "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

// Asked in a child process of its own, before this one opens the display: trying a
// renderer loads the OpenGL driver, a software rasteriser where there is no GPU, which
// this process would otherwise carry to its end. Only a window system has one.
bool HardwareRendererAvailable()
{
    if (!Named("DISPLAY") && !Named("WAYLAND_DISPLAY")) return false;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, 1);
            dup2(quiet, 2);
        }
        if (SDL_Init(SDL_INIT_VIDEO) != 0) _exit(2);
        SDL_Window* probe = SDL_CreateWindow("Tesserium", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        std::string ignored;
        _exit(probe && MakeRendererPresenter(probe, true, ignored) ? 0 : 1);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// ALSA reports a machine without a sound card on standard error, from inside the library,
// when SDL tries it; here that is no error (the show runs silently), so its reports are
// turned off before SDL loads the same library. The library stays loaded: SDL uses it.
void QuietSoundLibrary()
{
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (const auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(&IgnoreAlsaError);
    }
}

}  // namespace host::session
