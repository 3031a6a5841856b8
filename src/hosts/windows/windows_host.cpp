#include "hosts/windows/windows_host.h"

#include <mmsystem.h>

#include <algorithm>
#include <cstdio>

namespace host {

namespace {

constexpr uint64_t LongestWaitMicros = 100'000;
constexpr uint64_t ToneWaitMicros = 10'000;   // while a tone sounds, samples follow this often
constexpr uint64_t AudioLeadMicros = 30'000;  // silence queued ahead of a tone
constexpr uint64_t QuitKeyMicros = 50'000;    // after a request to end, an Esc this often
constexpr uint64_t HoldMicros = 12'000;       // a change without a page flip waits this long
constexpr int AudioRate = 44'100;
constexpr int16_t ToneAmplitude = 6'000;
constexpr int PrintScreenHotKey = 1;
constexpr const wchar_t* ClassName = L"TesseriumScreenSaver";
constexpr const wchar_t* Title = L"Tesserium";

InputEvent ButtonEvent(InputEvent::Kind kind, uint8_t button)
{
    InputEvent event;
    event.kind = kind;
    event.button = button;
    return event;
}

// The monitors' rectangles on the virtual screen.
BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT rect, LPARAM rects)
{
    reinterpret_cast<std::vector<RECT>*>(rects)->push_back(*rect);
    return TRUE;
}

}  // namespace

struct WindowsHost::Block {
    WAVEHDR header{};
    std::vector<int16_t> samples;
};

std::unique_ptr<WindowsHost> WindowsHost::Open(const WindowsConfig& config, HostFiles& files, std::string& error)
{
    std::unique_ptr<WindowsHost> host(new WindowsHost(config, files));
    if (!host->OpenWindows(error)) return nullptr;
    host->OpenSound();
    // The clock starts when the show can: windows and sound are ready.
    QueryPerformanceCounter(&host->epoch_);
    host->pointer_.Restart(0);
    return host;
}

WindowsHost::WindowsHost(const WindowsConfig& config, HostFiles& files) : config_(config), files_(&files)
{
    QueryPerformanceFrequency(&frequency_);
    QueryPerformanceCounter(&epoch_);
}

WindowsHost::~WindowsHost() { Shutdown(0); }

HWND WindowsHost::MakeWindow(DWORD style, DWORD exStyle, const RECT& place, HWND parent, std::string& error)
{
    const HWND window =
        CreateWindowExW(exStyle, ClassName, Title, style, place.left, place.top, place.right - place.left,
                        place.bottom - place.top, parent, nullptr, GetModuleHandleW(nullptr), this);
    if (!window) error = "cannot make a window (error " + std::to_string(GetLastError()) + ")";
    return window;
}

bool WindowsHost::OpenWindows(std::string& error)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = &WindowsHost::WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
    windowClass.hCursor = config_.mode == SaverMode::Setup ? LoadCursorW(nullptr, IDC_ARROW) : nullptr;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = ClassName;
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        error = "cannot register the window class (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    switch (config_.mode) {
    case SaverMode::Show: {
        std::vector<RECT> monitors;
        EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&monitors));
        if (monitors.empty()) {
            monitors.push_back(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
        }
        for (const RECT& monitor : monitors) {
            if (!MakeWindow(WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, monitor, nullptr, error)) return false;
        }
        for (const std::unique_ptr<View>& view : views_) ShowWindow(view->window, SW_SHOW);
        SetForegroundWindow(views_.front()->window);
        SetFocus(views_.front()->window);
        hotKey_ = RegisterHotKey(views_.front()->window, PrintScreenHotKey, 0, VK_SNAPSHOT);
        while (ShowCursor(FALSE) >= 0) {}
        cursorHidden_ = true;
        break;
    }
    case SaverMode::Preview: {
        RECT inside{};
        if (!GetClientRect(config_.window, &inside)) {
            error = "the preview's window is gone";
            return false;
        }
        if (!MakeWindow(WS_CHILD | WS_VISIBLE, 0, inside, config_.window, error)) return false;
        break;
    }
    case SaverMode::Setup: {
        const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        RECT place{0, 0, config_.setupWidth, config_.setupHeight};
        AdjustWindowRectEx(&place, style, FALSE, 0);
        RECT work{};
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        const int width = place.right - place.left;
        const int height = place.bottom - place.top;
        const int left = std::max<int>(work.left, work.left + (work.right - work.left - width) / 2);
        const int top = std::max<int>(work.top, work.top + (work.bottom - work.top - height) / 2);
        const RECT centred{left, top, left + width, top + height};
        if (!MakeWindow(style, 0, centred, config_.window, error)) return false;
        ShowWindow(views_.front()->window, SW_SHOW);
        SetForegroundWindow(views_.front()->window);
        setup_.emplace();
        input_.Pending().push_back(SetupSession::Press());
        break;
    }
    }
    for (const std::unique_ptr<View>& view : views_) UpdateWindow(view->window);
    return true;
}

void WindowsHost::OpenSound()
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = AudioRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 2;
    format.nAvgBytesPerSec = AudioRate * 2;
    if (waveOutOpen(&sound_, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        sound_ = nullptr;  // no device: the show is silent
        return;
    }
    synth_.emplace(AudioRate, ToneAmplitude);
}

void WindowsHost::CloseSound()
{
    if (!sound_) return;
    waveOutReset(sound_);
    for (const std::unique_ptr<Block>& block : blocks_) {
        waveOutUnprepareHeader(sound_, &block->header, sizeof block->header);
    }
    blocks_.clear();
    waveOutClose(sound_);
    sound_ = nullptr;
    synth_.reset();
}

LRESULT CALLBACK WindowsHost::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* host = static_cast<WindowsHost*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(host));
        host->views_.push_back(std::make_unique<View>());
        host->views_.back()->window = window;
    }
    auto* host = reinterpret_cast<WindowsHost*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!host) return DefWindowProcW(window, message, wParam, lParam);
    return host->Handle(window, message, wParam, lParam);
}

WindowsHost::View* WindowsHost::ViewOf(HWND window)
{
    for (const std::unique_ptr<View>& view : views_) {
        if (view->window == window) return view.get();
    }
    return nullptr;
}

LRESULT WindowsHost::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool input = config_.mode != SaverMode::Preview;
    const uint64_t now = NowMicros();
    switch (message) {
    case WM_SIZE:
        if (View* view = ViewOf(window)) Resize(*view, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        if (View* view = ViewOf(window)) Paint(*view, dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND: return 1;  // painting covers the whole window
    case WM_SETCURSOR:
        if (config_.mode == SaverMode::Setup) break;
        SetCursor(nullptr);
        return TRUE;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (!input) return 0;
        if (wParam == VK_SNAPSHOT) {
            if (printScreen_.Down()) input_.Pending().push_back(SignalEvent(InputEvent::Kind::PrintScreen));
            return 0;
        }
        if (const std::optional<InputEvent> key = KeyDownKeystroke(
                static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam), message == WM_SYSKEYDOWN))
            input_.Pending().push_back(*key);
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (input && wParam == VK_SNAPSHOT && printScreen_.Up())
            input_.Pending().push_back(SignalEvent(InputEvent::Kind::PrintScreen));
        return 0;
    case WM_HOTKEY:
        if (input && wParam == PrintScreenHotKey && printScreen_.Down())
            input_.Pending().push_back(SignalEvent(InputEvent::Kind::PrintScreen));
        return 0;
    case WM_CHAR:
        if (input)
            input_.Pending().push_back(CharKeystroke(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam)));
        return 0;
    case WM_SYSCHAR: return 0;  // Alt with a key came as its key-down
    case WM_MOUSEMOVE:
        if (input) moved_ = true;
        return 0;
    case WM_LBUTTONDOWN: Button(InputEvent::Kind::MouseDown, 1, now); return 0;
    case WM_RBUTTONDOWN: Button(InputEvent::Kind::MouseDown, 2, now); return 0;
    case WM_MBUTTONDOWN: Button(InputEvent::Kind::MouseDown, 3, now); return 0;
    case WM_LBUTTONUP: Button(InputEvent::Kind::MouseUp, 1, now); return 0;
    case WM_RBUTTONUP: Button(InputEvent::Kind::MouseUp, 2, now); return 0;
    case WM_MBUTTONUP: Button(InputEvent::Kind::MouseUp, 3, now); return 0;
    case WM_ACTIVATE:
    case WM_DISPLAYCHANGE: pointer_.Restart(now); break;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_SCREENSAVE: return 0;  // this is the screen saver
        case SC_MONITORPOWER:
            if (lParam == 2) quitRequested_ = true;  // the monitor powers off
            break;
        case SC_CLOSE: quitRequested_ = true; return 0;
        default: break;
        }
        break;
    case WM_POWERBROADCAST:
        if (wParam == PBT_APMSUSPEND) quitRequested_ = true;
        break;
    case WM_CLOSE: quitRequested_ = true; return 0;
    case WM_QUERYENDSESSION: quitRequested_ = true; return TRUE;
    case WM_ENDSESSION:
        if (wParam) quitRequested_ = true;
        return 0;
    case WM_DESTROY:
        // A preview's parent went, and took this window with it.
        if (View* view = ViewOf(window)) {
            if (view->memory) DeleteDC(view->memory);
            if (view->bitmap) DeleteObject(view->bitmap);
            view->memory = nullptr;
            view->bitmap = nullptr;
            view->bits = nullptr;
            view->window = nullptr;
        }
        quitRequested_ = true;
        return 0;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void WindowsHost::Button(InputEvent::Kind kind, uint8_t button, uint64_t now)
{
    if (config_.mode == SaverMode::Preview) return;
    const bool tell = kind == InputEvent::Kind::MouseDown ? buttons_.Press(button, now) : buttons_.Release(button, now);
    if (tell) input_.Pending().push_back(ButtonEvent(kind, button));
}

void WindowsHost::Resize(View& view, int width, int height)
{
    if (width == view.width && height == view.height && view.bits) return;
    view.width = width;
    view.height = height;
    view.picture = FitPicture(width, height);
    view.scaler.Resize(view.picture.width, view.picture.height);
    if (view.memory) DeleteDC(view.memory);
    if (view.bitmap) DeleteObject(view.bitmap);
    view.memory = nullptr;
    view.bitmap = nullptr;
    view.bits = nullptr;
    view.whole = true;
    if (view.picture.width <= 0 || view.picture.height <= 0) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = view.picture.width;
    info.bmiHeader.biHeight = -view.picture.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    view.bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    view.memory = CreateCompatibleDC(nullptr);
    if (!view.bitmap || !view.memory || !bits) {
        if (view.memory) DeleteDC(view.memory);
        if (view.bitmap) DeleteObject(view.bitmap);
        view.memory = nullptr;
        view.bitmap = nullptr;
        return;
    }
    SelectObject(view.memory, view.bitmap);
    view.bits = static_cast<uint32_t*>(bits);
    std::fill_n(view.bits, static_cast<size_t>(view.picture.width) * static_cast<size_t>(view.picture.height), 0u);
    if (drawn_) {
        view.scaler.Scale(IndexedFrame{mirror_.Colours(), mirror_.Palette()}, 0, view.picture.height - 1, view.bits,
                          view.picture.width);
        view.whole = false;
    }
    InvalidateRect(view.window, nullptr, FALSE);
}

void WindowsHost::Paint(View& view, HDC dc) const
{
    const PictureRect& p = view.picture;
    const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT bars[] = {
        {0, 0, view.width, p.y},
        {0, p.y + p.height, view.width, view.height},
        {0, p.y, p.x, p.y + p.height},
        {p.x + p.width, p.y, view.width, p.y + p.height},
    };
    for (const RECT& bar : bars) {
        if (bar.right > bar.left && bar.bottom > bar.top) FillRect(dc, &bar, black);
    }
    if (view.memory) BitBlt(dc, p.x, p.y, p.width, p.height, view.memory, 0, 0, SRCCOPY);
}

uint64_t WindowsHost::NowMicros()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const uint64_t ticks = static_cast<uint64_t>(now.QuadPart - epoch_.QuadPart);
    const uint64_t perSecond = static_cast<uint64_t>(frequency_.QuadPart);
    return ticks / perSecond * 1'000'000 + ticks % perSecond * 1'000'000 / perSecond;
}

uint32_t WindowsHost::TimeOfDayCentis()
{
    if (config_.startCentis) return static_cast<uint32_t>((*config_.startCentis + NowMicros() / 10'000) % CentisPerDay);
    SYSTEMTIME local;
    GetLocalTime(&local);
    return ((local.wHour * 60u + local.wMinute) * 60u + local.wSecond) * 100u + local.wMilliseconds / 10u;
}

void WindowsHost::Present(const Frame& shown, PresentReason reason)
{
    if (reason == PresentReason::Snapshot) return;  // only a recording host writes snapshots
    FeedSound(SoundNow());
    if (reason == PresentReason::PageSelect) {
        ++pageSelects_;
        if (setup_ && setup_->FrameShown()) quitRequested_ = true;  // the dialog closed
        if (config_.keyAfterFrames && static_cast<uint32_t>(pageSelects_) == *config_.keyAfterFrames) {
            input_.Pending().push_back(KeyEvent(0x20, 0x39));
        }
    }
    Draw(shown);
    // A change of colours or of the page on display shows with the next page flip, which in
    // the show follows within a frame, or once it has waited HoldMicros.
    if (reason == PresentReason::Update && !held_) {
        held_ = true;
        heldSince_ = NowMicros();
    }
    if (reason == PresentReason::PageSelect || NowMicros() - heldSince_ >= HoldMicros) DrawViews();
}

void WindowsHost::Draw(const Frame& shown)
{
    std::array<uint32_t, 16> palette{};
    for (size_t c = 0; c < palette.size(); ++c) {
        const Rgb6& rgb = shown.Palette()[c];
        palette[c] = shown.Graphics() ? 0xFF000000u | uint32_t{Expand6(rgb.red)} << 16 |
                                            uint32_t{Expand6(rgb.green)} << 8 | Expand6(rgb.blue)
                                      : 0xFF000000u;
    }
    // The changes add up until the views are drawn.
    mirror_.Update(shown, palette, frameChanges_);
    changes_.AddChanges(frameChanges_);
    drawn_ = true;
}

void WindowsHost::DrawViews()
{
    held_ = false;
    if (!drawn_) return;
    GdiFlush();  // GDI is done with the bitmaps before they are written
    const IndexedFrame frame{mirror_.Colours(), mirror_.Palette()};
    for (const std::unique_ptr<View>& view : views_) {
        if (!view->window || !view->bits) continue;
        const PictureRect& p = view->picture;
        PictureRect part{0, 0, p.width, p.height};
        if (view->whole) {
            view->scaler.Scale(frame, 0, p.height - 1, view->bits, p.width);
            view->whole = false;
        } else {
            part = view->scaler.ScaleChanges(frame, changes_, view->bits, p.width);
        }
        if (part.width <= 0 || part.height <= 0) continue;
        const HDC dc = GetDC(view->window);
        BitBlt(dc, p.x + part.x, p.y + part.y, part.width, part.height, view->memory, part.x, part.y, SRCCOPY);
        ReleaseDC(view->window, dc);
    }
    changes_.Clear();
}

void WindowsHost::Tone(uint32_t hz)
{
    if (!synth_) return;
    const uint64_t at = SoundNow();
    FeedSound(at);
    const bool wasBusy = synth_->Busy();
    synth_->Change(at, hz);
    if (wasBusy || !synth_->Busy()) return;
    // A tone starts: some silence goes ahead of it, so that the samples rendered at each
    // later call arrive before the device runs dry.
    ReclaimBlocks();
    size_t queued = 0;
    for (const std::unique_ptr<Block>& block : blocks_) queued += block->samples.size();
    const auto lead = static_cast<size_t>(static_cast<uint64_t>(AudioRate) * AudioLeadMicros / 1'000'000);
    if (queued >= lead) return;
    samples_.assign(lead - queued, int16_t{0});
    Queue(samples_.data(), samples_.size());
}

void WindowsHost::FeedSound(uint64_t soundMicros)
{
    if (!synth_ || !synth_->Busy()) return;
    samples_.clear();
    synth_->Render(soundMicros, samples_);
    if (!samples_.empty()) Queue(samples_.data(), samples_.size());
}

void WindowsHost::Queue(const int16_t* samples, size_t count)
{
    ReclaimBlocks();
    auto block = std::make_unique<Block>();
    block->samples.assign(samples, samples + count);
    block->header.lpData = reinterpret_cast<LPSTR>(block->samples.data());
    block->header.dwBufferLength = static_cast<DWORD>(count * sizeof(int16_t));
    if (waveOutPrepareHeader(sound_, &block->header, sizeof block->header) != MMSYSERR_NOERROR) return;
    if (waveOutWrite(sound_, &block->header, sizeof block->header) != MMSYSERR_NOERROR) {
        waveOutUnprepareHeader(sound_, &block->header, sizeof block->header);
        return;
    }
    blocks_.push_back(std::move(block));
}

void WindowsHost::ReclaimBlocks()
{
    while (!blocks_.empty() && (blocks_.front()->header.dwFlags & WHDR_DONE)) {
        waveOutUnprepareHeader(sound_, &blocks_.front()->header, sizeof blocks_.front()->header);
        blocks_.pop_front();
    }
}

void WindowsHost::Pump()
{
    const uint64_t now = NowMicros();
    POINT cursor{};
    if (const std::optional<uint64_t> due = pointer_.BaselineDueMicros(); due && now >= *due && GetCursorPos(&cursor)) {
        pointer_.TakeBaselineIfDue(now, cursor.x, cursor.y);
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            quitRequested_ = true;
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (config_.mode == SaverMode::Preview && !IsWindow(config_.window)) quitRequested_ = true;
    for (const uint8_t button : buttons_.Due(now))
        input_.Pending().push_back(ButtonEvent(InputEvent::Kind::MouseUp, button));
    int dx = 0;
    int dy = 0;
    if (moved_ && GetCursorPos(&cursor) && pointer_.Moved(now, cursor.x, cursor.y, dx, dy)) {
        InputEvent motion;
        motion.kind = InputEvent::Kind::MouseMove;
        motion.dx = dx;
        motion.dy = dy;
        input_.Pending().push_back(motion);
    }
    moved_ = false;
    if (quitRequested_ && now >= nextQuitKeyMicros_) {
        input_.Pending().push_back(KeyEvent(0x1B, 0x01));
        nextQuitKeyMicros_ = now + QuitKeyMicros;
    }
    FeedSound(SoundNow());
}

bool WindowsHost::PollEvent(InputEvent& event)
{
    return input_.Next(
        event, [this] { return NowMicros(); }, [this] { Pump(); });
}

void WindowsHost::Sleep(uint64_t untilMicros, bool awaitingKey)
{
    const uint64_t began = NowMicros();
    Wait(untilMicros, awaitingKey);
    // A late wake-up: a tone still ends where the PC's wait did.
    soundClock_.WaitEnded(untilMicros, began, NowMicros());
}

void WindowsHost::Wait(uint64_t untilMicros, bool awaitingKey)
{
    if (setup_) setup_->Waited(awaitingKey);
    if (!input_.Empty()) return;
    if (!timerPeriod_) timerPeriod_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    uint64_t now = NowMicros();
    if (held_ && now - heldSince_ >= HoldMicros) DrawViews();
    if (held_) untilMicros = std::min(untilMicros, heldSince_ + HoldMicros);
    now = NowMicros();
    uint64_t wake = untilMicros;
    if (quitRequested_) wake = std::min(wake, nextQuitKeyMicros_);
    if (const std::optional<uint64_t> baseline = pointer_.BaselineDueMicros()) wake = std::min(wake, *baseline);
    if (const std::optional<uint64_t> release = buttons_.NextDueMicros()) wake = std::min(wake, *release);
    if (synth_ && synth_->Busy()) wake = std::min(wake, now + ToneWaitMicros);
    wake = std::min(wake, now + LongestWaitMicros);
    if (wake <= now) return;
    input_.WaitEnded();
    // The system's waits count whole milliseconds and end some hundreds of microseconds
    // late (under Wine above all); a wait rounded up would often miss the monitor's
    // retrace, a millisecond long. So the wait is rounded down, and the last stretch of
    // less than a millisecond yields the processor until the moment has come, or a message.
    if (const auto waitMs = static_cast<DWORD>((wake - now) / 1000); waitMs > 0) {
        MsgWaitForMultipleObjectsEx(0, nullptr, waitMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        return;
    }
    while (NowMicros() < wake) {
        if (GetQueueStatus(QS_ALLINPUT) != 0) return;
        SwitchToThread();
    }
}

void WindowsHost::EndProcess(int exitCode)
{
    std::fflush(nullptr);
    ExitProcess(static_cast<UINT>(exitCode));
}

void WindowsHost::Shutdown(int /*exitCode*/)
{
    CloseSound();
    if (hotKey_ && !views_.empty() && views_.front()->window)
        UnregisterHotKey(views_.front()->window, PrintScreenHotKey);
    hotKey_ = false;
    for (const std::unique_ptr<View>& view : views_) {
        if (view->window) DestroyWindow(view->window);
    }
    views_.clear();
    if (cursorHidden_) {
        while (ShowCursor(TRUE) < 0) {}
        cursorHidden_ = false;
    }
    if (timerPeriod_) {
        timeEndPeriod(1);
        timerPeriod_ = false;
    }
}

}  // namespace host
