// One window that the picture is shown in: the picture drawn in software
// (hosts/common/software_picture.h) into a DIB section of its size, copied to the window
// where it changed, and the whole of it with the black around it when the window paints.
#pragma once

#include <windows.h>

#include <cstdint>

#include "hosts/common/frame_changes.h"
#include "hosts/common/software_picture.h"

namespace host {

class WindowsView {
public:
    explicit WindowsView(HWND window) : window_(window) {}
    ~WindowsView() { Release(); }
    WindowsView(const WindowsView&) = delete;
    WindowsView& operator=(const WindowsView&) = delete;

    HWND Window() const { return window_; }

    // The window's inside is width x height: the picture is laid out again in a black
    // bitmap of its new size. False when the size is the same and nothing changed.
    bool Resize(int width, int height);
    // Paints the window: the bars and the picture.
    void Paint(HDC dc) const;
    // Draws frame into the bitmap, whole when asked or due, else where it changed, and
    // copies what was drawn to the window.
    void Present(const IndexedFrame& frame, const FrameChanges& changes, bool whole);
    // The window is gone: nothing is drawn any more.
    void Destroyed();

private:
    void Release();

    HWND window_;
    SoftwarePicture picture_;
    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    uint32_t* bits_ = nullptr;  // the picture, top row first
};

}  // namespace host
