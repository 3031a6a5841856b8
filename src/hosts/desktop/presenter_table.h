// The ways of drawing the picture into a window, in the order they are tried, as SDL tries
// its video drivers: SDL's renderer where it draws in hardware, the window system part's
// own way in shared memory, SDL's window surface. SDL's window surface goes through OpenGL
// on Wayland and waits for the X server after every picture, so a part's way comes first
// where there is one. TESSERIUM_RENDER names one way and allows no other.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hosts/desktop/window_presenter.h"
#include "hosts/desktop/window_system.h"

struct SDL_Window;

namespace host {

class PresenterTable {
public:
    // forced: the way TESSERIUM_RENDER names, or "" to choose; hardwareRenderer: one is to be
    // had here; part: the window system SDL runs on, or nullptr.
    PresenterTable(std::string forced, bool hardwareRenderer, const WindowSystem* part);

    // Whether the forced way is one of the table's; false with a one-line error.
    bool Valid(std::string& error) const;

    // A presenter for window: the first way that can be had, or nullptr with why.
    std::unique_ptr<WindowPresenter> Make(SDL_Window* window, std::string& why) const;

private:
    std::vector<std::string> Names() const;

    std::string forced_;
    bool hardwareRenderer_;
    const WindowSystem* part_;
};

}  // namespace host
