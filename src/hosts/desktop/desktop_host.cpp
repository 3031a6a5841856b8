#include "hosts/desktop/desktop_host.h"

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "hosts/desktop/window_place.h"
#include "hosts/desktop/x_screen_window.h"
#include "hosts/posix/local_time.h"
#include "hosts/posix/process_guard.h"

namespace host {

namespace {

constexpr uint64_t LongestWaitMicros = 100'000;  // without X, a signal's stop request waits no longer
constexpr uint64_t ToneWaitMicros = 10'000;      // while a tone sounds, samples follow this often
constexpr uint64_t AudioLeadMicros = 30'000;     // silence queued ahead of a tone
constexpr uint64_t AudioHoldMicros = 1'000'000;  // the device stays open this long after a tone
constexpr uint64_t QuitKeyMicros = 50'000;       // after a quit request, an Esc this often
constexpr uint64_t HoldMicros = 12'000;          // a frame without a page flip waits this long
// A wait no longer than this, for no key, is one within a frame: the window system is read
// after it, not during it. Under Wayland the compositor answers every picture shown (a
// buffer let go, SDL's frame callback), and waking for each costs more than it brings;
// input waits at most this long.
constexpr uint64_t FrameWaitMicros = 40'000;
// Under X and Wayland, SDL reads the window system whenever the connection has news, and besides: this
// often for a while after news (an input method answers a key by itself, SDL holds a focus
// change back for a moment), otherwise this seldom.
constexpr uint64_t SdlPumpAfterNewsMicros = 20'000;
constexpr uint64_t NewsLastsMicros = 500'000;
constexpr uint64_t SdlPumpQuietMicros = 250'000;
constexpr int AudioRate = 48'000;
constexpr int16_t ToneAmplitude = 6'000;
constexpr const char* Title = "Tesserium";

InputEvent Button(InputEvent::Kind kind, uint8_t button)
{
    InputEvent event;
    event.kind = kind;
    event.button = button;
    return event;
}

// The mouse driver's button number (1 left, 2 right, 3 middle) of an SDL button, or 0.
uint8_t DriverButton(uint8_t sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
    }
}

// The display that holds the pointer; the first one when that cannot be told.
int DisplayWithPointer()
{
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    const SDL_Point pointer{x, y};
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&pointer, &bounds)) return i;
    }
    return 0;
}

// Whether a renderer draws in hardware here. Asked in a child process of its own, before
// this one opens the display: trying it loads the OpenGL driver, a software rasteriser
// where there is no GPU, which this process would otherwise carry to its end.
bool HardwareRendererAvailable()
{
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
        SDL_Window* probe = SDL_CreateWindow(Title, 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        std::string ignored;
        _exit(probe && MakeRendererPresenter(probe, true, ignored) ? 0 : 1);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// SDL asks for the desktop's session bus (for input methods). Where no address is given the
// D-Bus library looks for the user's bus and, failing that, starts one through dbus-launch:
// a helper process that the show does not need and that outlives it. So when no address is
// set, the user's bus is named, and where there is none nothing is started.
void NameTheUsersSessionBus()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder =
        runtime && *runtime == '/' ? std::string(runtime) : "/run/user/" + std::to_string(getuid());
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder + "/bus").c_str(), 1);
}

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA reports a machine without a sound card on standard error, from inside the library,
// when SDL tries it; here that is no error (the show runs silently), so its reports are
// turned off before SDL loads the same library. The library stays loaded: SDL uses it.
void SilenceAlsa()
{
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (const auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(&IgnoreAlsaError);
    }
}

}  // namespace

// For builds with LeakSanitizer: the D-Bus library, which SDL uses to reach the desktop's
// services, keeps one allocation of its own to the end of the process, and so does SDL's
// Wayland driver with a few of its own (its cursor theme, its input objects).
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:libSDL2-2.0.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

std::unique_ptr<DesktopHost> DesktopHost::Open(const DesktopConfig& config, std::string& error, HostFiles& files)
{
    std::unique_ptr<DesktopHost> desktop(new DesktopHost(config, files));
    if (!desktop->OpenWindow(error)) return nullptr;
    // The clock starts when the show can: the window is ready. The audio device opens at
    // the first tone.
    desktop->epoch_ = std::chrono::steady_clock::now();
    desktop->pointer_.Restart(0);
    return desktop;
}

DesktopHost::DesktopHost(const DesktopConfig& config, HostFiles& files)
    : config_(config), files_(&files), epoch_(std::chrono::steady_clock::now())
{}

DesktopHost::~DesktopHost() { Shutdown(0); }

bool DesktopHost::OpenWindow(std::string& error)
{
    // The PC's own handlers take SIGINT and SIGTERM; SDL must not turn them into quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window surface stays a plain framebuffer, without a renderer behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A screen saver does not keep the desktop from blanking or locking the screen.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Focus passes between the show's windows on several monitors; none of them gives way.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_APP_NAME, Title);
    NameTheUsersSessionBus();

    // Only the window systems that the environment names are tried (and the console's
    // KMS/DRM), so that a missing one says nothing on standard error and SDL never falls
    // back to a driver that shows nothing. An SDL_VIDEODRIVER of the user's own wins.
    // Another program's window is an X window.
    const bool hack = config_.foreignWindow.has_value();
    const bool x11 = SDL_getenv("DISPLAY") && *SDL_getenv("DISPLAY");
    const bool wayland = !hack && SDL_getenv("WAYLAND_DISPLAY") && *SDL_getenv("WAYLAND_DISPLAY");
    if (hack && !x11) {
        error = "no X display to draw into (DISPLAY is not set); use --headless to run without one";
        return false;
    }
    const std::string drivers = hack ? "x11" : std::string(x11 ? "x11," : "") + (wayland ? "wayland," : "") + "kmsdrm";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    const char* forced = SDL_getenv("TESSERIUM_RENDER");
    const std::string render = forced ? forced : "";
    const bool tryRenderer = render.empty() && (x11 || wayland) && HardwareRendererAvailable();
    // A renderer may draw into another program's window with OpenGL; only then is OpenGL
    // loaded for it (a software OpenGL would cost more than the window surface).
    if (hack && (tryRenderer || render == "renderer")) SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        const bool named = x11 || wayland || SDL_getenv("SDL_VIDEODRIVER");
        const std::string why = named ? SDL_GetError() : "neither DISPLAY nor WAYLAND_DISPLAY is set";
        error = "no display to show on (" + why + "); use --headless to run without one";
        return false;
    }
    sdlStarted_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string driverName = driver ? driver : "";
    if (driverName == "offscreen" || driverName == "dummy") {
        error = "no display to show on (SDL's " + driverName +
                " video driver shows nothing); use --headless "
                "to run without one";
        return false;
    }

    if (hack) {
        if (!OpenForeignWindow(error)) return false;
    } else {
        const int display = DisplayWithPointer();
        SDL_Rect bounds{0, 0, config_.windowWidth, config_.windowHeight};
        int x = SDL_WINDOWPOS_CENTERED_DISPLAY(display);
        int y = x;
        uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
        if (config_.fullScreen) {
            if (SDL_GetDisplayBounds(display, &bounds) != 0) {
                error = std::string("cannot read the display's size: ") + SDL_GetError();
                return false;
            }
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        } else {
            flags |= SDL_WINDOW_RESIZABLE;
            SDL_Rect usable{};
            if (bounds.w <= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0) {
                const PictureRect place = DefaultWindowRect({usable.x, usable.y, usable.w, usable.h});
                bounds = SDL_Rect{place.x, place.y, place.width, place.height};
                x = place.x;
                y = place.y;
            } else if (bounds.w <= 0) {
                bounds = SDL_Rect{0, 0, SmallestWindowWidth, SmallestWindowHeight};
            }
        }
        window_ = SDL_CreateWindow(Title, x, y, bounds.w, bounds.h, flags);
        if (!window_) {
            error = std::string("cannot open a window: ") + SDL_GetError() + "; use --headless to run without one";
            return false;
        }
        if (XScreenWindow::OnAnotherScreen(window_)) {
            xScreenWindow_ = XScreenWindow::Open(window_, Title, config_.fullScreen, config_.windowWidth,
                                                 config_.windowHeight, error);
            SDL_DestroyWindow(window_);
            window_ = xScreenWindow_ ? xScreenWindow_->Window() : nullptr;
            if (!window_) return false;
        }
    }

    render_ = render;
    tryRenderer_ = tryRenderer;
    if (!MakePresenter(error)) return false;

    if (!hack) {
        SDL_ShowWindow(window_);
        SDL_RaiseWindow(window_);
        // SDL takes the keyboard focus of its own windows as they map; ours is given it.
        if (xScreenWindow_) SDL_SetWindowInputFocus(window_);
        if (SDL_ShowCursor(SDL_DISABLE) < 0) {
            ReportOnce(presentReported_, std::string("cannot hide the pointer: ") + SDL_GetError());
        }
        SDL_SetWindowKeyboardGrab(window_, SDL_TRUE);
        SDL_StartTextInput();
        OpenOtherDisplays();
    }
    if (config_.setup) {
        setup_.emplace();
        input_.Pending().push_back(SetupSession::Press());
    }
    xWatch_ = XConnectionWatch::Of(window_);
    ShowFrame(true);  // black until the first frame
    return true;
}

std::unique_ptr<WindowPresenter> DesktopHost::MakePresenterFor(SDL_Window* window, std::string& why) const
{
    std::unique_ptr<WindowPresenter> presenter;
    if (render_ == "renderer") {
        presenter = MakeRendererPresenter(window, false, why);
    } else if (render_ == "surface") {
        presenter = MakeSurfacePresenter(window, why);
    } else if (render_.empty()) {
        if (tryRenderer_) presenter = MakeRendererPresenter(window, true, why);
        // SDL's own window surface goes through OpenGL on Wayland, and waits for the X
        // server after every picture.
        const std::string driver = SDL_GetCurrentVideoDriver();
        if (!presenter && driver == "wayland") presenter = MakeWaylandPresenter(window, why);
        if (!presenter && driver == "x11") presenter = MakeXShmPresenter(window, why);
        if (!presenter) presenter = MakeSurfacePresenter(window, why);
    } else {
        why = "TESSERIUM_RENDER must be surface or renderer, not '" + render_ + "'";
    }
    return presenter;
}

bool DesktopHost::MakePresenter(std::string& error)
{
    std::string why;
    presenter_ = MakePresenterFor(window_, why);
    if (!presenter_) {
        error = "cannot draw into the window: " + why;
        return false;
    }
    return true;
}

// Full screen covers every display of the screen; a window and another program's window
// stay one window.
void DesktopHost::OpenOtherDisplays()
{
    if (!config_.fullScreen || foreign_ || xScreenWindow_) return;
    others_.Open(window_, Title,
                 [this](SDL_Window* window, std::string& why) { return MakePresenterFor(window, why); });
    if (!others_.Error().empty()) ReportOnce(presentReported_, others_.Error());
}

bool DesktopHost::OpenForeignWindow(std::string& error)
{
    if (!foreign_) foreign_ = ForeignWindow::Open(*config_.foreignWindow, error);
    if (!foreign_) return false;
    // SDL reads the window's size here, once.
    window_ = SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<uintptr_t>(foreign_->Id())));
    if (!window_) {
        error = std::string("cannot draw into the X window: ") + SDL_GetError();
        return false;
    }
    return true;
}

// The window's size, taken from its own events; a window that is gone ends the show as a
// closed one does, and nothing is drawn into it any more.
void DesktopHost::FollowForeignWindow()
{
    switch (foreign_->Poll()) {
    case ForeignWindow::Change::Same: break;
    case ForeignWindow::Change::Resized: {
        // SDL knows a window of another program only at the size it had when SDL took it
        // up, and telling SDL a new size would make it fix the window's size hints; so SDL
        // takes it up again. The window itself is left as it is.
        presenter_.reset();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        std::string error;
        if (!OpenForeignWindow(error) || !MakePresenter(error)) {
            ReportOnce(presentReported_, error);
            presenter_.reset();
            quitRequested_ = true;
            break;
        }
        windowChanged_ = true;
        break;
    }
    case ForeignWindow::Change::Gone:
        presenter_.reset();
        quitRequested_ = true;
        break;
    }
}

bool DesktopHost::OpenAudio()
{
    // No audio device is no error: the show runs silently and says nothing.
    if (audioTried_) return audioDevice_ != 0;
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        audioTried_ = true;
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = AudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    SDL_AudioSpec have{};
    audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (audioDevice_ == 0) {
        // Without a device now there is none later: it is not asked for again.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioTried_ = true;
        return false;
    }
    if (!synth_ || synth_->SampleRate() != have.freq) synth_.emplace(have.freq, ToneAmplitude);
    SDL_PauseAudioDevice(audioDevice_, 0);
    return true;
}

void DesktopHost::CloseAudio()
{
    if (audioDevice_ == 0) return;
    SDL_CloseAudioDevice(audioDevice_);
    audioDevice_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void DesktopHost::CloseAudioIfSilent(uint64_t now)
{
    if (audioDevice_ != 0 && !synth_->Busy() && now >= silentSinceMicros_ + AudioHoldMicros) CloseAudio();
}

uint64_t DesktopHost::NowMicros()
{
    const auto elapsed = std::chrono::steady_clock::now() - epoch_;
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

uint32_t DesktopHost::TimeOfDayCentis()
{
    if (config_.startCentis) return static_cast<uint32_t>((*config_.startCentis + NowMicros() / 10'000) % CentisPerDay);
    return LocalTimeOfDayCentis();
}

void DesktopHost::Present(const Frame& shown, PresentReason reason)
{
    if (reason == PresentReason::Snapshot) return;  // only a recording host writes snapshots
    FeedAudio(SoundNow());
    if (reason == PresentReason::PageSelect) {
        ++pageSelects_;
        if (setup_ && setup_->FrameShown()) {  // the dialog closed, the show goes on
            quitRequested_ = true;
        }
        if (config_.keyAfterFrames && static_cast<uint32_t>(pageSelects_) == *config_.keyAfterFrames) {
            input_.Pending().push_back(KeyEvent(0x20, 0x39));
        }
    }
    if (reason == PresentReason::Update) {
        // A change of colours or a write to the page on display: drawn with the next page
        // flip, which in the show follows within a frame, or once it has waited HoldMicros.
        if (!held_) heldSinceMicros_ = NowMicros();
        held_.emplace(shown);
        if (NowMicros() - heldSinceMicros_ < HoldMicros) return;
    }
    held_.reset();
    Draw(shown);
}

void DesktopHost::Draw(const Frame& shown)
{
    std::array<uint32_t, 16> palette{};
    for (size_t c = 0; c < palette.size(); ++c) {
        const Rgb6& rgb = shown.Palette()[c];
        palette[c] = shown.Graphics() ? 0xFF000000u | uint32_t{Expand6(rgb.red)} << 16 |
                                            uint32_t{Expand6(rgb.green)} << 8 | Expand6(rgb.blue)
                                      : 0xFF000000u;
    }
    mirror_.Update(shown, palette, changes_);
    if (changes_.Empty() || !presenter_) return;  // nothing visible changed, or no window
    std::string error;
    const IndexedFrame frame{mirror_.Colours(), mirror_.Palette()};
    if (!presenter_->Present(frame, changes_, error) || !others_.Present(frame, changes_, error)) {
        ReportOnce(presentReported_, error);
        windowChanged_ = true;  // the next pump draws everything again
    }
}

void DesktopHost::DrawHeldFrame(uint64_t now)
{
    if (!held_ || now - heldSinceMicros_ < HoldMicros) return;
    const Frame frame = *held_;
    held_.reset();
    Draw(frame);
}

void DesktopHost::ShowFrame(bool all)
{
    if (!presenter_) return;
    if (all) {
        presenter_->WindowChanged();
        others_.WindowChanged();
    }
    changes_.AddAll();
    std::string error;
    const IndexedFrame frame{mirror_.Colours(), mirror_.Palette()};
    if (!presenter_->Present(frame, changes_, error) || !others_.Present(frame, changes_, error)) {
        ReportOnce(presentReported_, error);
    }
}

void DesktopHost::Tone(uint32_t hz)
{
    // Another program's window gets no keys, so nothing there can ask for a tone: it opens
    // no audio device at all.
    if (foreign_) return;
    if (hz != 0 && audioDevice_ == 0 && !OpenAudio()) return;
    if (audioDevice_ == 0) return;
    const uint64_t at = SoundNow();
    FeedAudio(at);
    const bool wasBusy = synth_->Busy();
    synth_->Change(at, hz);
    silentSinceMicros_ = NowMicros();
    if (wasBusy || !synth_->Busy()) return;
    // A tone starts: keep some silence queued ahead of it, so that the samples rendered at
    // each later call arrive before the device runs dry.
    const uint32_t queuedSamples = SDL_GetQueuedAudioSize(audioDevice_) / sizeof(int16_t);
    const auto leadSamples =
        static_cast<uint32_t>(static_cast<uint64_t>(synth_->SampleRate()) * AudioLeadMicros / 1'000'000);
    if (queuedSamples >= leadSamples) return;
    samples_.assign(leadSamples - queuedSamples, int16_t{0});
    if (SDL_QueueAudio(audioDevice_, samples_.data(), static_cast<uint32_t>(samples_.size() * sizeof(int16_t))) != 0) {
        ReportOnce(audioReported_, std::string("cannot queue sound: ") + SDL_GetError());
    }
}

void DesktopHost::FeedAudio(uint64_t soundMicros)
{
    if (audioDevice_ == 0 || !synth_->Busy()) return;
    samples_.clear();
    synth_->Render(soundMicros, samples_);
    if (samples_.empty()) return;
    if (SDL_QueueAudio(audioDevice_, samples_.data(), static_cast<uint32_t>(samples_.size() * sizeof(int16_t))) != 0) {
        ReportOnce(audioReported_, std::string("cannot queue sound: ") + SDL_GetError());
    }
    if (!synth_->Busy()) silentSinceMicros_ = NowMicros();
}

void DesktopHost::HandleWindowEvent(SDL_Window* window, uint8_t event)
{
    switch (event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        SDL_SetWindowKeyboardGrab(window, SDL_TRUE);
        pointer_.Restart(NowMicros());
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        pointer_.Restart(NowMicros());
        windowChanged_ = true;
        break;
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: windowChanged_ = true; break;
    case SDL_WINDOWEVENT_CLOSE: quitRequested_ = true; break;
    default: break;
    }
}

void DesktopHost::Pump()
{
    if (!sdlStarted_) return;
    const uint64_t now = NowMicros();
    // Positions come from the window system's pointer on the whole screen: a window's own
    // coordinates shift without any event when the window moves or goes full screen.
    int x = 0;
    int y = 0;
    if (const std::optional<uint64_t> due = pointer_.BaselineDueMicros(); due && now >= *due) {
        SDL_GetGlobalMouseState(&x, &y);
        pointer_.TakeBaselineIfDue(now, x, y);
    }
    bool moved = false;
    bool displaysChanged = false;
    const uint32_t windowId = SDL_GetWindowID(window_);
    const bool input = !foreign_;  // another program's window: its owner holds the input
    bool sdlPump = !xWatch_;
    if (xWatch_) {
        const uint64_t sincePump = now - lastSdlPumpMicros_;
        // A wait that just ended without news spares asking again.
        const bool news = !quietAfterWait_ && xWatch_->HasInput();
        quietAfterWait_ = false;
        if (news) {
            lastNewsMicros_ = now;
            sdlPump = true;
        } else {
            const bool afterNews = now - lastNewsMicros_ < NewsLastsMicros;
            sdlPump = sincePump >= (afterNews ? SdlPumpAfterNewsMicros : SdlPumpQuietMicros);
        }
    }
    if (sdlPump) {
        lastSdlPumpMicros_ = now;
        SDL_PumpEvents();
    }
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (!input && event.type != SDL_QUIT) continue;
        switch (event.type) {
        case SDL_QUIT: quitRequested_ = true; break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID == windowId) {
                HandleWindowEvent(window_, event.window.event);
            } else if (SDL_Window* other = others_.Find(event.window.windowID)) {
                HandleWindowEvent(other, event.window.event);
            }
            break;
        case SDL_DISPLAYEVENT: displaysChanged = true; break;
        case SDL_KEYDOWN:
            keys_.KeyDown(event.key.keysym.scancode, event.key.keysym.sym, event.key.keysym.mod, input_.Pending());
            break;
        case SDL_TEXTINPUT: keys_.Text(event.text.text, input_.Pending()); break;
        // A window mapped under the pointer, or the pointer passing from one of the show's
        // windows to another, may report motion without any; positions are compared on the
        // whole desktop below.
        case SDL_MOUSEMOTION: moved = moved || event.motion.xrel != 0 || event.motion.yrel != 0; break;
        case SDL_MOUSEBUTTONDOWN:
            if (const uint8_t button = DriverButton(event.button.button); button && buttons_.Press(button, now)) {
                input_.Pending().push_back(Button(InputEvent::Kind::MouseDown, button));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (const uint8_t button = DriverButton(event.button.button); button && buttons_.Release(button, now)) {
                input_.Pending().push_back(Button(InputEvent::Kind::MouseUp, button));
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: windowChanged_ = true; break;
        default: break;
        }
    }
    if (foreign_) FollowForeignWindow();
    if (displaysChanged && others_.Count() + 1 != static_cast<size_t>(std::max(1, SDL_GetNumVideoDisplays()))) {
        others_.Close();
        OpenOtherDisplays();
        pointer_.Restart(now);
        windowChanged_ = true;
    }
    keys_.Flush(input_.Pending());
    for (const uint8_t button : buttons_.Due(now))
        input_.Pending().push_back(Button(InputEvent::Kind::MouseUp, button));
    int dx = 0;
    int dy = 0;
    if (moved) SDL_GetGlobalMouseState(&x, &y);
    if (moved && pointer_.Moved(now, x, y, dx, dy)) {
        InputEvent motion;
        motion.kind = InputEvent::Kind::MouseMove;
        motion.dx = dx;
        motion.dy = dy;
        input_.Pending().push_back(motion);
    }
    if (quitRequested_ && now >= nextQuitKeyMicros_) {
        input_.Pending().push_back(KeyEvent(0x1B, 0x01));
        nextQuitKeyMicros_ = now + QuitKeyMicros;
    }
    if (windowChanged_) {
        windowChanged_ = false;
        ShowFrame(true);
    }
    FeedAudio(SoundNow());
    CloseAudioIfSilent(now);
}

bool DesktopHost::PollEvent(InputEvent& event)
{
    return input_.Next(
        event, [this] { return NowMicros(); }, [this] { Pump(); });
}

void DesktopHost::Sleep(uint64_t untilMicros, bool awaitingKey)
{
    const uint64_t began = NowMicros();
    Wait(untilMicros, awaitingKey);
    // A loaded machine may wake the process late: a tone still ends where the PC's wait did.
    soundClock_.WaitEnded(untilMicros, began, NowMicros());
}

void DesktopHost::Wait(uint64_t untilMicros, bool awaitingKey)
{
    if (setup_) setup_->Waited(awaitingKey);
    if (!sdlStarted_ || !input_.Empty()) return;
    uint64_t now = NowMicros();
    CloseAudioIfSilent(now);
    DrawHeldFrame(now);
    if (held_) {
        untilMicros = std::min(untilMicros, heldSinceMicros_ + HoldMicros);
    }
    now = NowMicros();
    uint64_t wake = untilMicros;
    if (quitRequested_) wake = std::min(wake, nextQuitKeyMicros_);
    if (const std::optional<uint64_t> baseline = pointer_.BaselineDueMicros()) wake = std::min(wake, *baseline);
    if (const std::optional<uint64_t> release = buttons_.NextDueMicros()) wake = std::min(wake, *release);
    if (audioDevice_ != 0) {
        wake = std::min(wake, synth_->Busy() ? now + ToneWaitMicros : silentSinceMicros_ + AudioHoldMicros);
    }
    if (!xWatch_) wake = std::min(wake, now + LongestWaitMicros);
    if (wake <= now) return;
    input_.WaitEnded();
    if (SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
    if (xWatch_) {
        // A signal's stop request wakes this wait through its descriptor.
        const bool withinFrame = !awaitingKey && wake - now <= FrameWaitMicros;
        quietAfterWait_ = !xWatch_->Wait(wake - now, StopRequestDescriptor(), !withinFrame);
        return;
    }
    // SDL waits in whole milliseconds: wait the whole ones for an event, then the rest.
    const auto waitMs = static_cast<int>((wake - now) / 1000);
    if (waitMs > 0 && SDL_WaitEventTimeout(nullptr, waitMs) == 1) return;
    if (SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return;
    const uint64_t later = NowMicros();
    if (later < wake) std::this_thread::sleep_for(std::chrono::microseconds(wake - later));
}

void DesktopHost::EndProcess(int exitCode) { EndThisProcess(exitCode); }

void DesktopHost::Shutdown(int /*exitCode*/)
{
    xWatch_.reset();
    CloseAudio();
    synth_.reset();
    presenter_.reset();
    others_.Close();
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    xScreenWindow_.reset();
    if (sdlStarted_) {
        SDL_Quit();
        sdlStarted_ = false;
    }
    foreign_.reset();
}

void DesktopHost::ReportOnce(bool& reported, const std::string& message)
{
    if (reported) return;
    reported = true;
    const std::string line = "tesserium: " + message + "\n";
    files_->WriteStderr(line.data(), static_cast<uint32_t>(line.size()));
}

}  // namespace host
