/*
 * Runs the program's windows on Win32: messages become events for the host, and the host's calls
 * become drawing, waiting and clock readings. Pump takes messages from the queue, WindowProc finds
 * the backend that a window belongs to, and Handle turns the message into a call on events_. A
 * reason to end only becomes QuitRequested; the windows themselves go in Close, which also undoes
 * the timer, cursor and hot key settings.
 */
#include "hosts/windows/windows_host.h"

#include <mmsystem.h>

#include <algorithm>
#include <cstdio>

namespace host {

namespace {}  // namespace

WindowsBackend::WindowsBackend(const WindowsConfig& config, WindowEvents& events) : config_(config), events_(events)
{
    // The frequency is fixed while the system runs, so one reading serves every later clock call.
    QueryPerformanceFrequency(&frequency_);
}

LRESULT CALLBACK WindowsBackend::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The backend comes as the last argument of the window's creation and is kept in the window's
    // user data. The view is added this early so that later messages of the creation, such as
    // WM_SIZE, already find it.
    if (message == WM_NCCREATE) {
        auto* backend = static_cast<WindowsBackend*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(backend));
        backend->views_.push_back(std::make_unique<WindowsView>(window));
    }
    auto* backend = reinterpret_cast<WindowsBackend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Some messages arrive before WM_NCCREATE, when no backend is known yet.
    if (!backend) return DefWindowProcW(window, message, wParam, lParam);
    return backend->Handle(window, message, wParam, lParam);
}

WindowsView* WindowsBackend::ViewOf(HWND window)
{
    for (const std::unique_ptr<WindowsView>& view : views_) {
        if (view->Window() == window) return view.get();
    }
    return nullptr;
}

void WindowsBackend::Key(UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    if (wParam == VK_SNAPSHOT) {
        // Down and Up share one state with the hot key, so a press counts once: after a key-down
        // or hot key the key-up reports nothing, and a key-up alone reports the press.
        if (down ? printScreen_.Down() : printScreen_.Up())
            events_.Keystroke(SignalEvent(InputEvent::Kind::PrintScreen));
        return;
    }
    if (!down) return;
    // Nothing comes back for a key that types; its keystroke follows as WM_CHAR.
    if (const std::optional<InputEvent> key =
            KeyDownKeystroke(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam), message == WM_SYSKEYDOWN))
        events_.Keystroke(*key);
}

void WindowsBackend::Button(uint8_t button, bool down)
{
    if (Input()) events_.Button(button, down);
}

// Returning ends a message here, while a break passes it on to the system's default handling as
// well.
LRESULT WindowsBackend::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        if (WindowsView* view = ViewOf(window); view && view->Resize(LOWORD(lParam), HIWORD(lParam)))
            events_.ViewsChanged();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // BeginPaint and EndPaint run even when no view is found: they mark the window as painted,
        // and without them WM_PAINT would keep coming and Pump would not finish.
        const HDC dc = BeginPaint(window, &paint);
        if (const WindowsView* view = ViewOf(window)) view->Paint(dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND: return 1;  // painting covers the whole window
    case WM_SETCURSOR:
        // The setup dialog keeps the normal pointer; in the other modes it is hidden over the
        // window.
        if (config_.mode == SaverMode::Setup) break;
        SetCursor(nullptr);
        return TRUE;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (Input()) Key(message, wParam, lParam);
        // System keys end here too, so Alt-F4 and F10 stay keystrokes and do not close the window
        // or open a menu.
        return 0;
    case WM_HOTKEY:
        if (Input() && wParam == PrintScreenHotKey && printScreen_.Down())
            events_.Keystroke(SignalEvent(InputEvent::Kind::PrintScreen));
        return 0;
    case WM_CHAR:
        if (Input()) events_.Keystroke(CharKeystroke(static_cast<uint32_t>(wParam), static_cast<uint32_t>(lParam)));
        return 0;
    case WM_SYSCHAR: return 0;  // Alt with a key came as its key-down
    case WM_MOUSEMOVE:
        if (Input()) events_.PointerMoved();
        return 0;
    // Buttons are numbered 1 left, 2 right, 3 middle.
    case WM_LBUTTONDOWN: Button(1, true); return 0;
    case WM_RBUTTONDOWN: Button(2, true); return 0;
    case WM_MBUTTONDOWN: Button(3, true); return 0;
    case WM_LBUTTONUP: Button(1, false); return 0;
    case WM_RBUTTONUP: Button(2, false); return 0;
    case WM_MBUTTONUP: Button(3, false); return 0;
    case WM_ACTIVATE:
    // Both go on to the default handling, which gives an activated window the keyboard focus.
    case WM_DISPLAYCHANGE: events_.PointerSettling(); break;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of the command for itself, so they are masked off
        // before comparing.
        switch (wParam & 0xFFF0) {
        case SC_SCREENSAVE: return 0;  // this is the screen saver
        case SC_MONITORPOWER:
            if (lParam == 2) events_.QuitRequested();  // the monitor powers off
            break;
        case SC_CLOSE: events_.QuitRequested(); return 0;
        default: break;
        }
        break;
    case WM_POWERBROADCAST:
        if (wParam == PBT_APMSUSPEND) events_.QuitRequested();
        break;
    // Not passed on, since the default handling would destroy the window at once; Close does that
    // later.
    case WM_CLOSE: events_.QuitRequested(); return 0;
    case WM_QUERYENDSESSION: events_.QuitRequested(); return TRUE;
    case WM_ENDSESSION:
        // wParam is zero when the session does not end after all.
        if (wParam) events_.QuitRequested();
        return 0;
    case WM_DESTROY:
        // A preview's parent went, and took this window with it.
        if (WindowsView* view = ViewOf(window)) view->Destroyed();
        // Also reached from within Close, because DestroyWindow sends this message before it
        // returns.
        events_.QuitRequested();
        return 0;
    default: break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

uint64_t WindowsBackend::MonotonicMicros()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const auto ticks = static_cast<uint64_t>(now.QuadPart);
    const auto perSecond = static_cast<uint64_t>(frequency_.QuadPart);
    // Whole seconds and the rest are converted apart, because ticks * 1,000,000 would overflow 64
    // bits after about 21 days at 10 MHz. At that rate 25,000,000 ticks give 2 * 1,000,000 +
    // 500,000 = 2,500,000.
    return ticks / perSecond * 1'000'000 + ticks % perSecond * 1'000'000 / perSecond;
}

uint32_t WindowsBackend::LocalTimeOfDayCentis()
{
    SYSTEMTIME local;
    GetLocalTime(&local);
    // The milliseconds are cut, not rounded, so 23:59:59.999 gives 8,639,999 and never reaches the
    // next day.
    return ((local.wHour * 60u + local.wMinute) * 60u + local.wSecond) * 100u + local.wMilliseconds / 10u;
}

bool WindowsBackend::PresentView(size_t view, const IndexedFrame& frame, const FrameChanges& changes, bool whole,
                                 std::string&)
{
    // An index past the last view is ignored and still counts as success.
    if (view < views_.size()) views_[view]->Present(frame, changes, whole);
    return true;
}

void WindowsBackend::Pump(uint64_t)
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            events_.QuitRequested();
            // WM_QUIT belongs to no window, so there is nothing to dispatch; the loop goes on to
            // empty the queue.
            continue;
        }
        // Posts the WM_CHAR for a key-down that types, which this same loop then picks up.
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    if (config_.mode == SaverMode::Preview && !IsWindow(config_.window)) events_.QuitRequested();
}

bool WindowsBackend::Pointer(int& x, int& y)
{
    POINT cursor{};
    if (!GetCursorPos(&cursor)) return false;
    x = cursor.x;
    y = cursor.y;
    return true;
}

void WindowsBackend::Wait(uint64_t micros, bool /*awaitingKey*/)
{
    // Asks for a 1 ms timer, as the system's usual step is much coarser. Success is remembered so
    // that Close gives it back exactly once; after a failure the next wait tries again.
    if (!timerPeriod_) timerPeriod_ = timeBeginPeriod(1) == TIMERR_NOERROR;
    micros = std::min(micros, LongestBlindWaitMicros);
    const uint64_t until = MonotonicMicros() + micros;
    // Whole milliseconds only: 2,700 microseconds wait at most 2 ms, and any message ends the wait
    // sooner. Callers therefore have to look at the clock again. MWMO_INPUTAVAILABLE also wakes
    // for input that was already in the queue.
    if (const auto waitMs = static_cast<DWORD>(micros / 1000); waitMs > 0) {
        MsgWaitForMultipleObjectsEx(0, nullptr, waitMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        return;
    }
    // Under a millisecond is too short for a system wait, so this loop polls the clock and gives
    // way to other threads until the time is up or a message is there.
    while (MonotonicMicros() < until) {
        if (GetQueueStatus(QS_ALLINPUT) != 0) return;
        SwitchToThread();
    }
}

void WindowsBackend::EndProcess(int exitCode)
{
    // ExitProcess does not go through exit(), so buffered output is written out first.
    std::fflush(nullptr);
    ExitProcess(static_cast<UINT>(exitCode));
}

void WindowsBackend::Close()
{
    // The hot key belongs to the first view's window, so it is released while that window still
    // exists. Each step clears its own state, which lets a second call find nothing left to do.
    sound_.Close();
    if (hotKey_ && !views_.empty() && views_.front()->Window())
        UnregisterHotKey(views_.front()->Window(), PrintScreenHotKey);
    hotKey_ = false;
    for (const std::unique_ptr<WindowsView>& view : views_) {
        // WM_DESTROY arrives during this call and looks its view up in views_, so the list is
        // cleared only after the loop.
        if (view->Window()) DestroyWindow(view->Window());
    }
    views_.clear();
    if (cursorHidden_) {
        // The system counts shows against hides and displays the pointer from 0 up; at -2 this
        // takes two calls.
        while (ShowCursor(TRUE) < 0) {}
        cursorHidden_ = false;
    }
    if (timerPeriod_) {
        // Has to name the same period as the timeBeginPeriod in Wait.
        timeEndPeriod(1);
        timerPeriod_ = false;
    }
}

}  // namespace host
