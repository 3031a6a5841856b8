// An SDL renderer on a hardware-accelerated driver: the page is uploaded to a texture,
// drawn by nearest neighbour into a target texture an integer multiple of its size, and
// that is drawn linearly into the 4:3 picture, with vsync where the driver honours it.
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "hosts/common/picture_geometry.h"
#include "hosts/desktop/window_presenter.h"

namespace host {

namespace {

constexpr uint32_t GlRenderer = 0x1F01;  // glGetString(GL_RENDERER)

std::string Lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The OpenGL driver's name, when the renderer draws with OpenGL; empty otherwise.
std::string GlDriverName(const SDL_RendererInfo& info)
{
    const std::string name = info.name ? info.name : "";
    // SDL's OpenGL ES renderers, such as opengles2, start with the same letters and pass too.
    if (name.rfind("opengl", 0) != 0) return "";
    using GetString = const unsigned char* (*)(uint32_t);
    // Looked up at run time, so nothing here links against OpenGL. The call needs a current
    // context, so the renderer must still exist.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return "";
    const unsigned char* text = getString(GlRenderer);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// The flag catches SDL's own software renderer. The name catches an OpenGL that SDL counts as
// accelerated although the processor does the drawing: a driver string containing "LLVMpipe" is
// lowered and matches "llvmpipe". A renderer that is not OpenGL has an empty driver name and is
// judged by the flag alone.
bool DrawnInSoftware(const SDL_RendererInfo& info)
{
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
    const std::string driver = Lower(GlDriverName(info));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software"}) {
        if (driver.find(soft) != std::string::npos) return true;
    }
    return false;
}

// Owns the renderer and both textures, but not the window. Present does all the drawing, and calls
// Layout first when the textures or the picture's place are out of date.
class RendererPresenter : public WindowPresenter {
public:
    RendererPresenter(SDL_Renderer* renderer, const SDL_RendererInfo& info) : renderer_(renderer), info_(info) {}
    ~RendererPresenter() override
    {
        // Textures go before their renderer: SDL_DestroyRenderer frees those still attached, and
        // destroying them afterwards would touch freed memory.
        if (target_) SDL_DestroyTexture(target_);
        if (source_) SDL_DestroyTexture(source_);
        SDL_DestroyRenderer(renderer_);
    }

    bool Present(const IndexedFrame& frame, const FrameChanges& changed, std::string& error) override;
    void WindowChanged() override { redrawAll_ = true; }
    std::string Name() const override { return info_.name ? info_.name : "renderer"; }

private:
    bool Layout(int width, int height, std::string& error);
    // Returns false so that callers can return its result directly. A failure may leave textures
    // half updated, so everything is marked due and the next Present does not rely on them.
    bool Fail(const char* what, std::string& error)
    {
        error = std::string(what) + ": " + SDL_GetError();
        redrawAll_ = true;
        return false;
    }

    SDL_Renderer* renderer_;
    SDL_RendererInfo info_;
    SDL_Texture* source_ = nullptr;                                         // the page, 640x350
    SDL_Texture* target_ = nullptr;                                         // the page at an integer multiple, or none
    // Kept between calls: Present converts only the changed rows, and the others still hold the
    // colours of earlier frames.
    std::vector<uint32_t> pixels_ = std::vector<uint32_t>(FramePixels, 0);  // the page in colours
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    PictureRect picture_;
    bool redrawAll_ = true;
};

// Fits the picture to an output of width by height pixels and makes the textures for it. Their
// contents are undefined afterwards, so the caller has to upload the whole page.
bool RendererPresenter::Layout(int width, int height, std::string& error)
{
    outputWidth_ = width;
    outputHeight_ = height;
    picture_ = FitPicture(width, height);
    // After a device reset every texture is lost: make both again.
    if (target_) SDL_DestroyTexture(target_);
    if (source_) SDL_DestroyTexture(source_);
    // Cleared because the paths below may make no new target, and Present takes a non-null target_
    // as one to draw through.
    target_ = nullptr;
    source_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, FrameWidth, FrameHeight);
    if (!source_) return Fail("cannot make the page's texture", error);
    if (SDL_SetTextureScaleMode(source_, SDL_ScaleModeNearest) != 0)
        return Fail("cannot set the page's scaling", error);
    // The output has no room for a picture, so there is no size to make a target for.
    if (picture_.width == 0) return true;

    const PageMultiple target = WholeMultipleOfPage(picture_.width, picture_.height);
    const int targetWidth = target.width;
    const int targetHeight = target.height;
    // A maximum of 0 means that the driver states no limit.
    const bool fits = (info_.max_texture_width == 0 || targetWidth <= info_.max_texture_width) &&
                      (info_.max_texture_height == 0 || targetHeight <= info_.max_texture_height);
    if ((info_.flags & SDL_RENDERER_TARGETTEXTURE) != 0 && fits) {
        target_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, targetWidth, targetHeight);
        // A target that cannot be created is no error: target_ stays null and the page is drawn
        // straight from source_. Only a failure to set its scaling ends the layout.
        if (target_ && SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear) != 0) {
            return Fail("cannot set the picture's scaling", error);
        }
    }
    // Without a target texture the page is drawn linearly in one step: softer, still even.
    if (!target_ && SDL_SetTextureScaleMode(source_, SDL_ScaleModeLinear) != 0) {
        return Fail("cannot set the page's scaling", error);
    }
    return true;
}

bool RendererPresenter::Present(const IndexedFrame& frame, const FrameChanges& changed, std::string& error)
{
    int firstRow = changed.FirstRow();
    int lastRow = changed.LastRow();
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return Fail("cannot read the window's size", error);
    if (redrawAll_ || !source_ || width != outputWidth_ || height != outputHeight_) {
        if (!Layout(width, height, error)) return false;
        // Cleared only once Layout has succeeded; any later failure in this call sets it again
        // through Fail.
        redrawAll_ = false;
        firstRow = 0;
        lastRow = FrameHeight - 1;
    }
    // With no changed rows the upload is skipped, but the picture is still drawn and presented.
    // For rows 10 to 12 of a page 640 wide, first is 6400 and end is 8320: three rows, the last
    // one included.
    if (lastRow >= firstRow) {
        const size_t first = static_cast<size_t>(firstRow) * FrameWidth;
        const size_t end = static_cast<size_t>(lastRow + 1) * FrameWidth;
        for (size_t i = first; i < end; ++i) pixels_[i] = frame.At(i);
        const SDL_Rect rows{0, firstRow, FrameWidth, lastRow - firstRow + 1};
        if (SDL_UpdateTexture(source_, &rows, pixels_.data() + first, FrameWidth * 4) != 0) {
            return Fail("cannot upload the page", error);
        }
    }
    // First step of the scaling: the page fills the whole target by nearest neighbour. The render
    // target must be back on the window before the clear below, or the clear would wipe the
    // enlarged page.
    if (target_) {
        if (SDL_SetRenderTarget(renderer_, target_) != 0) return Fail("cannot draw into the picture", error);
        if (SDL_RenderCopy(renderer_, source_, nullptr, nullptr) != 0) return Fail("cannot scale the page", error);
        if (SDL_SetRenderTarget(renderer_, nullptr) != 0) return Fail("cannot draw into the window", error);
    }
    // SDL does not promise that the back buffer survives a present, so each call clears and draws
    // the whole window. The clear also blackens the borders around the picture.
    if (SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255) != 0 || SDL_RenderClear(renderer_) != 0) {
        return Fail("cannot clear the window", error);
    }
    const SDL_Rect to{picture_.x, picture_.y, picture_.width, picture_.height};
    if (SDL_RenderCopy(renderer_, target_ ? target_ : source_, nullptr, &to) != 0) {
        return Fail("cannot draw the picture", error);
    }
    SDL_RenderPresent(renderer_);
    return true;
}

}  // namespace

// The presenter takes over the renderer on success. On failure the renderer is destroyed, because
// a window can have only one and the caller may try another way on it.
std::unique_ptr<WindowPresenter> MakeRendererPresenter(SDL_Window* window, bool requireHardware, std::string& error)
{
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Second try, without asking for vsync. Unless hardware is required, the flags are 0 and SDL
    // may pick any driver, its software one included.
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, requireHardware ? SDL_RENDERER_ACCELERATED : 0);
    if (!renderer) {
        error = std::string("cannot make a renderer: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) {
        error = std::string("cannot read the renderer: ") + SDL_GetError();
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    if (requireHardware && DrawnInSoftware(info)) {
        // Read before the renderer is destroyed, since the name comes from its OpenGL context.
        const std::string driver = GlDriverName(info);
        error = std::string("the renderer ") + (info.name ? info.name : "?") + " draws in software" +
                (driver.empty() ? "" : " (" + driver + ")");
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    return std::make_unique<RendererPresenter>(renderer, info);
}

}  // namespace host
