/*
 * Passes each request about an X11 window on to the class that does the work; the part itself has
 * no fields, so nothing carries over between calls.
 */
#include "hosts/desktop/x11/x11_window_system.h"

#include "hosts/desktop/x11/x_connection_watch.h"
#include "hosts/desktop/x11/x_foreign_window.h"
#include "hosts/desktop/x11/x_screen_window.h"

namespace host {

const X11WindowSystem& X11WindowSystem::Part()
{
    // Built on the first call; later calls return the same object.
    static const X11WindowSystem part;
    return part;
}

std::unique_ptr<ConnectionWatch> X11WindowSystem::Watch(SDL_Window* window) const
{
    // Gives nullptr for a null window or one that SDL does not drive through X11, so check before
    // waiting on it.
    return XConnectionWatch::Of(window);
}

bool X11WindowSystem::Misplaced(SDL_Window* window) const { return XScreenWindow::OnAnotherScreen(window); }

std::unique_ptr<PlacedWindow> X11WindowSystem::PlaceWindow(SDL_Window* made, const char* title, bool fullScreen,
                                                           int width, int height, std::string& error) const
{
    return XScreenWindow::Open(made, title, fullScreen, width, height, error);
}

std::unique_ptr<ForeignWindow> X11WindowSystem::OpenForeign(unsigned long id, std::string& error) const
{
    return XForeignWindow::Open(id, error);
}

}  // namespace host
