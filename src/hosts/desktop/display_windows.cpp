/*
 * Covers the displays beside the main window's, keeping a window, its SDL id and its presenter for
 * each. Open appends to the set without emptying it, so reopening after a display change needs
 * Close first. Find then leads an event's window id back to its window.
 */
#include "hosts/desktop/display_windows.h"

#include <SDL.h>

namespace host {

void DisplayWindows::Open(SDL_Window* mainWindow, const char* title, const MakePresenter& make)
{
    const int mainDisplay = SDL_GetWindowDisplayIndex(mainWindow);
    const int displays = SDL_GetNumVideoDisplays();
    for (int display = 0; display < displays; ++display) {
        // With three displays and the main window on display 1, displays 0 and 2 become entries 0
        // and 1: an index into the set is no display number.
        if (display == mainDisplay) continue;
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(display, &bounds) != 0) continue;
        Shown shown;
        shown.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                                        SDL_WINDOWPOS_CENTERED_DISPLAY(display), bounds.w, bounds.h,
                                        SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_FULLSCREEN_DESKTOP);
        if (!shown.window) {
            if (error_.empty()) error_ = std::string("cannot open a window on another display: ") + SDL_GetError();
            continue;
        }
        std::string why;
        // The window is still hidden, so a display left without a presenter never flashes one.
        shown.presenter = make(shown.window, why);
        if (!shown.presenter) {
            if (error_.empty() && !why.empty()) error_ = "cannot draw into the window on another display: " + why;
            SDL_DestroyWindow(shown.window);
            continue;
        }
        shown.id = SDL_GetWindowID(shown.window);
        SDL_ShowWindow(shown.window);
        windows_.push_back(std::move(shown));
    }
}

void DisplayWindows::Close()
{
    for (Shown& shown : windows_) {
        // The presenter draws into the window, so it goes first.
        shown.presenter.reset();
        SDL_DestroyWindow(shown.window);
    }
    windows_.clear();
}

SDL_Window* DisplayWindows::Find(uint32_t windowId) const
{
    for (const Shown& shown : windows_) {
        if (shown.id == windowId) return shown.window;
    }
    return nullptr;
}

}  // namespace host
