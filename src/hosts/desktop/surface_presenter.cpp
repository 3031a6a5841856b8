// The window surface: the picture is scaled in software straight into the window's own
// pixels, and only the rows that changed go to the window system. SDL is told not to put
// a renderer behind the surface (SDL_FRAMEBUFFER_ACCELERATION=0, set by the host), so no
// OpenGL runs; under a software OpenGL (as in a virtual X server) that costs several
// times more than this.
#include <SDL.h>

#include "hosts/common/software_picture.h"
#include "hosts/desktop/window_presenter.h"

namespace host {

namespace {

// Both formats are 32 bits with red, green and blue in the same places; they differ in the top
// byte, alpha or unused. ARGB pixels can therefore be written into either directly.
bool DirectFormat(uint32_t format) { return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888; }

class SurfacePresenter : public WindowPresenter {
public:
    explicit SurfacePresenter(SDL_Window* window) : window_(window) {}
    ~SurfacePresenter() override
    {
        if (staging_) SDL_FreeSurface(staging_);
    }

    bool Present(const IndexedFrame& frame, const FrameChanges& changed, std::string& error) override;
    void WindowChanged() override { picture_.Invalidate(); }
    std::string Name() const override { return "surface"; }

private:
    bool Layout(SDL_Surface* surface, std::string& error);

    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;  // the window's surface at the last layout
    SDL_Surface* staging_ = nullptr;  // ARGB picture, when the window's format is another
    SoftwarePicture picture_;
};

bool SurfacePresenter::Layout(SDL_Surface* surface, std::string& error)
{
    surface_ = surface;
    picture_.Layout(surface->w, surface->h);
    const PictureRect& p = picture_.Picture();
    if (staging_) {
        SDL_FreeSurface(staging_);
        staging_ = nullptr;
    }
    if (!DirectFormat(surface->format->format) && p.width > 0) {
        staging_ = SDL_CreateRGBSurfaceWithFormat(0, p.width, p.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!staging_ || SDL_SetSurfaceBlendMode(staging_, SDL_BLENDMODE_NONE) != 0) {
            error = std::string("cannot make the picture's surface: ") + SDL_GetError();
            return false;
        }
    }
    if (SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0)) != 0) {
        error = std::string("cannot clear the window: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool SurfacePresenter::Present(const IndexedFrame& frame, const FrameChanges& changed, std::string& error)
{
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return false;
    }
    const bool all = picture_.WholeDue() || surface != surface_ || !picture_.LaidOutFor(surface->w, surface->h);
    if (all) {
        if (!Layout(surface, error)) return false;
        picture_.Invalidate();
    }
    const PictureRect& p = picture_.Picture();
    if (p.width == 0 || (!all && changed.Empty())) return true;

    SDL_Surface* target = staging_ ? staging_ : surface;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) {
        error = std::string("cannot lock the window's surface: ") + SDL_GetError();
        return false;
    }
    auto* pixels = static_cast<uint8_t*>(target->pixels);
    if (!staging_) pixels += static_cast<size_t>(p.y) * target->pitch + static_cast<size_t>(p.x) * 4;
    const PictureRect drawn = picture_.Draw(frame, changed, reinterpret_cast<uint32_t*>(pixels), target->pitch / 4);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (drawn.Empty()) return true;
    const PictureRect shown = picture_.OnOutput(drawn);
    const SDL_Rect onWindow{shown.x, shown.y, shown.width, shown.height};
    if (staging_) {
        SDL_Rect from{drawn.x, drawn.y, drawn.width, drawn.height};
        SDL_Rect to = onWindow;
        if (SDL_BlitSurface(staging_, &from, surface, &to) != 0) {
            error = std::string("cannot copy the picture to the window: ") + SDL_GetError();
            return false;
        }
    }
    const int result = all ? SDL_UpdateWindowSurface(window_) : SDL_UpdateWindowSurfaceRects(window_, &onWindow, 1);
    if (result != 0) {
        error = std::string("cannot show the window's surface: ") + SDL_GetError();
        picture_.Invalidate();
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<WindowPresenter> MakeSurfacePresenter(SDL_Window* window, std::string& error)
{
    // Tests early that the window can give a surface. The pointer is not kept, since Present asks
    // for it again on each call.
    if (!SDL_GetWindowSurface(window)) {
        error = std::string("the window has no surface: ") + SDL_GetError();
        return nullptr;
    }
    return std::make_unique<SurfacePresenter>(window);
}

}  // namespace host
