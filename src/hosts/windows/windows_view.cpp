/*
 * Keeps one window's picture in a 32-bit memory bitmap and copies it to the window with BitBlt.
 * Resize has to come first: without its bitmap, Present does nothing and Paint fills only the
 * bars. Present writes pixels through bits_ and copies just the drawn rectangle; Paint repeats the
 * stored picture without needing a frame.
 */
#include "hosts/windows/windows_view.h"

#include <algorithm>

namespace host {

void WindowsView::Release()
{
    // The DC goes first, because a bitmap cannot be deleted while it is selected into one.
    if (memory_) DeleteDC(memory_);
    if (bitmap_) DeleteObject(bitmap_);
    memory_ = nullptr;
    bitmap_ = nullptr;
    bits_ = nullptr;
}

void WindowsView::Destroyed()
{
    Release();
    window_ = nullptr;
}

bool WindowsView::Resize(int width, int height)
{
    // Without bits_ an unchanged size still goes on, so a bitmap that could not be made is tried
    // again.
    if (picture_.LaidOutFor(width, height) && bits_) return false;
    picture_.Layout(width, height);
    picture_.Invalidate();
    Release();
    const PictureRect& p = picture_.Picture();
    if (p.Empty()) return true;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = p.width;
    info.bmiHeader.biHeight = -p.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    memory_ = CreateCompatibleDC(nullptr);
    // A partial failure frees whatever was made and still returns true, since the layout has
    // changed.
    if (!bitmap_ || !memory_ || !bits) {
        Release();
        return true;
    }
    SelectObject(memory_, bitmap_);
    bits_ = static_cast<uint32_t*>(bits);
    std::fill_n(bits_, static_cast<size_t>(p.width) * static_cast<size_t>(p.height), 0u);
    InvalidateRect(window_, nullptr, FALSE);
    return true;
}

void WindowsView::Paint(HDC dc) const
{
    const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    for (const PictureRect& bar : picture_.Bars()) {
        if (bar.Empty()) continue;
        const RECT rect{bar.x, bar.y, bar.x + bar.width, bar.y + bar.height};
        FillRect(dc, &rect, black);
    }
    const PictureRect& p = picture_.Picture();
    if (memory_) BitBlt(dc, p.x, p.y, p.width, p.height, memory_, 0, 0, SRCCOPY);
}

void WindowsView::Present(const IndexedFrame& frame, const FrameChanges& changes, bool whole)
{
    if (!window_ || !bits_) return;
    GdiFlush();  // GDI is done with the bitmap before it is written
    // Rows of 32-bit pixels need no padding, so the pitch in pixels equals the width.
    const int pitch = picture_.Picture().width;
    const PictureRect drawn =
        whole ? picture_.DrawWhole(frame, bits_, pitch) : picture_.Draw(frame, changes, bits_, pitch);
    if (drawn.Empty()) return;
    const PictureRect to = picture_.OnOutput(drawn);
    const HDC dc = GetDC(window_);
    BitBlt(dc, to.x, to.y, to.width, to.height, memory_, drawn.x, drawn.y, SRCCOPY);
    ReleaseDC(window_, dc);
}

}  // namespace host
