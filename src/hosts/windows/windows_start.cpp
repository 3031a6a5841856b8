// Starting the Win32 host: the window class, the windows of the show on every monitor, of
// the preview in its parent, or of the setup dialog.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hosts/windows/windows_host.h"

namespace host {

namespace {

constexpr const wchar_t* ClassName = L"TesseriumScreenSaver";
constexpr const wchar_t* Title = L"Tesserium";

// The monitors' rectangles on the virtual screen.
BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT rect, LPARAM rects)
{
    reinterpret_cast<std::vector<RECT>*>(rects)->push_back(*rect);
    return TRUE;
}

}  // namespace

// The backend keeps a reference to the host for its events, so the host is made first. When Open
// fails, the locals go in reverse order: the backend's destructor runs Close while the host still
// exists.
std::unique_ptr<WindowedHost> OpenWindowsHost(const WindowsConfig& config, HostFiles& files, std::string& error)
{
    WindowedConfig windowed;
    windowed.startCentis = config.startCentis;
    windowed.keyAfterFrames = config.keyAfterFrames;
    windowed.setup = config.mode == SaverMode::Setup;
    windowed.sound = SoundDevice::Always;
    auto host = std::make_unique<WindowedHost>(windowed, files);
    auto backend = std::make_unique<WindowsBackend>(config, *host);
    if (!backend->Open(error)) return nullptr;
    host->Start(std::move(backend));
    return host;
}

HWND WindowsBackend::MakeWindow(DWORD style, DWORD exStyle, const RECT& place, HWND parent, std::string& error)
{
    // Passing this as the creation parameter lets WindowProc find the backend during
    // CreateWindowExW. Nothing here adds to views_, yet the callers use views_.front() straight
    // after, so the view must be in place by the time this call returns.
    const HWND window =
        CreateWindowExW(exStyle, ClassName, Title, style, place.left, place.top, place.right - place.left,
                        place.bottom - place.top, parent, nullptr, GetModuleHandleW(nullptr), this);
    if (!window) error = "cannot make a window (error " + std::to_string(GetLastError()) + ")";
    return window;
}

bool WindowsBackend::Open(std::string& error)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = &WindowsBackend::WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
    windowClass.hCursor = config_.mode == SaverMode::Setup ? LoadCursorW(nullptr, IDC_ARROW) : nullptr;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = ClassName;
    // A class left registered by an earlier open in the same process counts as success.
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        error = "cannot register the window class (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    bool opened = false;
    switch (config_.mode) {
    case SaverMode::Show: opened = OpenShow(error); break;
    case SaverMode::Preview: {
        // A client rectangle starts at 0,0, so it serves as the child's position in the parent as
        // well as its size.
        RECT inside{};
        if (!GetClientRect(config_.window, &inside)) {
            error = "the preview's window is gone";
            return false;
        }
        opened = MakeWindow(WS_CHILD | WS_VISIBLE, 0, inside, config_.window, error) != nullptr;
        break;
    }
    case SaverMode::Setup: opened = OpenSetup(error); break;
    }
    if (!opened) return false;
    // UpdateWindow sends a pending WM_PAINT directly to the window procedure, so the windows are
    // painted before any message is pumped.
    for (const std::unique_ptr<WindowsView>& view : views_) UpdateWindow(view->Window());
    return true;
}

bool WindowsBackend::OpenShow(std::string& error)
{
    std::vector<RECT> monitors;
    // The enumeration calls AddMonitor before it returns, so the pointer to the local vector stays
    // valid throughout.
    EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    if (monitors.empty()) monitors.push_back(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
    // The windows are made without WS_VISIBLE and shown only once all exist, so a failure on a
    // later monitor leaves none showing.
    for (const RECT& monitor : monitors) {
        if (!MakeWindow(WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW, monitor, nullptr, error)) return false;
    }
    for (const std::unique_ptr<WindowsView>& view : views_) ShowWindow(view->Window(), SW_SHOW);
    SetForegroundWindow(views_.front()->Window());
    SetFocus(views_.front()->Window());
    // Failure, as when another program holds the key, does not stop the show; hotKey_ records
    // whether the registration took hold.
    hotKey_ = RegisterHotKey(views_.front()->Window(), PrintScreenHotKey, 0, VK_SNAPSHOT);
    // ShowCursor changes a counter and returns its new value; the pointer is hidden only below
    // zero. From 1 the loop calls twice, getting 0 and then -1.
    while (ShowCursor(FALSE) >= 0) {}
    cursorHidden_ = true;
    return true;
}

bool WindowsBackend::OpenSetup(std::string& error)
{
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT place{0, 0, config_.setupWidth, config_.setupHeight};
    // The rectangle grows outwards from the wanted inside, so its left and top can turn negative;
    // only its width and height are used.
    AdjustWindowRectEx(&place, style, FALSE, 0);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int width = place.right - place.left;
    const int height = place.bottom - place.top;
    // Centred in the work area, but never beyond its left or top edge, which keeps the caption
    // reachable. In a work area from 0 to 1920, a width of 1000 gives 460, while 2000 would give
    // -40 and is held at 0.
    const int left = std::max<int>(work.left, work.left + (work.right - work.left - width) / 2);
    const int top = std::max<int>(work.top, work.top + (work.bottom - work.top - height) / 2);
    const RECT centred{left, top, left + width, top + height};
    if (!MakeWindow(style, 0, centred, config_.window, error)) return false;
    ShowWindow(views_.front()->Window(), SW_SHOW);
    SetForegroundWindow(views_.front()->Window());
    return true;
}

}  // namespace host
