// The settings page's preview, played in one process: a parent window on a thread of its
// own, and the show drawn into a child of it by the Win32 host on the main thread, as
// tesserium.scr /p HWND draws. Once the show has run for a while, the parent's inside is
// written to a picture file and the parent is destroyed; the show is then to end, and the
// process ends with the program's exit code.
//
//   preview_fixture OUT.ppm WIDTH HEIGHT MS
//
// OUT.ppm: the parent's inside, binary PPM. The program's library and settings stand beside
// the fixture under its own name, as beside any program.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "driver/tesserium_main.h"
#include "hosts/common/common_options.h"
#include "hosts/windows/own_path.h"
#include "hosts/windows/settings_place.h"
#include "hosts/windows/win32_files.h"
#include "hosts/windows/windows_host.h"
#include "pc/machine.h"
#include "pc/pc.h"

namespace {

std::wstring outPath;
int captureMs = 3000;

// The parent's inside as the screen shows it, as a PPM file.
void Capture(HWND parent)
{
    RECT inside{};
    GetClientRect(parent, &inside);
    POINT origin{0, 0};
    ClientToScreen(parent, &origin);
    const int width = inside.right;
    const int height = inside.bottom;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    GdiFlush();
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    const auto* pixels = static_cast<const uint32_t*>(bits);
    for (int i = 0; i < width * height; ++i) {
        ppm += static_cast<char>(pixels[i] >> 16 & 0xFF);
        ppm += static_cast<char>(pixels[i] >> 8 & 0xFF);
        ppm += static_cast<char>(pixels[i] & 0xFF);
    }
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    const HANDLE file = CreateFileW(outPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD wrote = 0;
    WriteFile(file, ppm.data(), static_cast<DWORD>(ppm.size()), &wrote, nullptr);
    CloseHandle(file);
}

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER) {
        KillTimer(window, 1);
        Capture(window);
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RunParent(int width, int height, std::promise<HWND>& made)
{
    WNDCLASSW parentClass{};
    parentClass.lpfnWndProc = &ParentProc;
    parentClass.hInstance = GetModuleHandleW(nullptr);
    parentClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    parentClass.lpszClassName = L"PreviewFixture";
    RegisterClassW(&parentClass);
    RECT place{0, 0, width, height};
    AdjustWindowRect(&place, WS_OVERLAPPEDWINDOW, FALSE);
    const HWND parent = CreateWindowExW(0, L"PreviewFixture", L"Preview fixture", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40,
                                        40, place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                                        parentClass.hInstance, nullptr);
    made.set_value(parent);
    if (!parent) return;
    SetTimer(parent, 1, static_cast<UINT>(captureMs), nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 5) return 64;
    outPath = argv[1];
    const int width = _wtoi(argv[2]);
    const int height = _wtoi(argv[3]);
    captureMs = _wtoi(argv[4]);
    std::promise<HWND> made;
    std::thread parentThread(RunParent, width, height, std::ref(made));
    parentThread.detach();
    const HWND parent = made.get_future().get();
    if (!parent) return 70;

    const std::string programPath = host::OwnProgramPath();
    host::Win32Files files(host::ChooseSaverSettingsPlace(
        programPath, {"", [](const std::string&) { return true; }, [](const std::string&) { return true; }}));
    host::WindowsConfig config;
    config.mode = host::SaverMode::Preview;
    config.window = parent;
    config.startCentis = 12u * 360'000;
    std::string error;
    const std::unique_ptr<host::WindowedHost> windows = host::OpenWindowsHost(config, files, error);
    if (!windows) return 71;
    pc::Machine machine(*windows, host::MachineConfigFor(host::MachineOptions{}, programPath, false));
    pc::Bind(&machine);
    machine.Terminate(TesseriumMain());
}
