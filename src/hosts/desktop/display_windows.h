// The show on every monitor: beside the host's own full-screen window, one full-screen
// window on each other display, each showing the same picture at 4:3 centred on its
// display. The set follows displays that are added or removed while the show runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hosts/desktop/window_presenter.h"

struct SDL_Window;

namespace host {

class DisplayWindows {
public:
    using MakePresenter = std::function<std::unique_ptr<WindowPresenter>(SDL_Window*, std::string&)>;

    DisplayWindows() = default;
    ~DisplayWindows() { Close(); }
    DisplayWindows(const DisplayWindows&) = delete;
    DisplayWindows& operator=(const DisplayWindows&) = delete;

    // Opens, shown and without a pointer, a full-screen window on every display but the one
    // that mainWindow is on, each with a presenter made by make. A display whose window
    // cannot be made, or gets no presenter (make gives none, and no reason, for a window
    // that SDL placed where no window of the show can be), stays without one; the first
    // such failure is kept for Error().
    void Open(SDL_Window* mainWindow, const char* title, const MakePresenter& make);
    // Closes every window; again when the displays changed, then Open.
    void Close();

    // Whether the window of this SDL window id is one of the set; its SDL window, or nullptr.
    SDL_Window* Find(uint32_t windowId) const;
    size_t Count() const { return windows_.size(); }

    // The presenter of window `index` (0 .. Count() - 1).
    WindowPresenter& Presenter(size_t index) const { return *windows_[index].presenter; }

    const std::string& Error() const { return error_; }

private:
    struct Shown {
        SDL_Window* window = nullptr;
        uint32_t id = 0;
        std::unique_ptr<WindowPresenter> presenter;
    };
    std::vector<Shown> windows_;
    std::string error_;
};

}  // namespace host
