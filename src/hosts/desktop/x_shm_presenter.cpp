// The picture under X without OpenGL and without a round trip: the host holds a
// connection of its own to the X server and puts the picture into SDL's window from
// shared memory (MIT-SHM). SDL's own window surface does the same, but waits for the
// server after every picture (XSync), which wakes the process once more each frame.
//
// Here the server's answer (the completion event of a put) arrives on the host's own
// connection, which nothing polls: it is read only before the picture's memory is written
// again, a frame later, by when it has long come. Only the changed part of the picture is
// put, and the black around it is filled once per layout. The window's events (expose,
// resize, input) stay on SDL's connection, and the host is told of them there.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "hosts/common/picture_scaler.h"
#include "hosts/desktop/window_presenter.h"

namespace host {

namespace {

constexpr int CompletionWaitMillis = 1000;  // a server that has not answered by then is let be

// Xlib has one error handler for the whole process. Errors on the presenters' own
// connections (a put into a window another program has just destroyed) are noted for the
// presenter; every other error goes to the handler that was there before, SDL's or Xlib's.
class ErrorRoute {
public:
    static void Add(Display* display)
    {
        std::lock_guard lock(mutex_);
        if (displays_.empty()) previous_ = XSetErrorHandler(&Handle);
        displays_.push_back({display, false});
    }
    static void Remove(Display* display)
    {
        std::lock_guard lock(mutex_);
        std::erase_if(displays_, [display](const Entry& e) { return e.display == display; });
        if (!displays_.empty()) return;
        // A handler set since (and not taken back) stays.
        if (const XErrorHandler current = XSetErrorHandler(previous_); current != &Handle) XSetErrorHandler(current);
    }
    // Whether an error came on display since the last call.
    static bool Failed(Display* display)
    {
        std::lock_guard lock(mutex_);
        for (Entry& e : displays_) {
            if (e.display == display) return std::exchange(e.failed, false);
        }
        return false;
    }

private:
    struct Entry {
        Display* display;
        bool failed;
    };
    static int Handle(Display* display, XErrorEvent* event)
    {
        std::lock_guard lock(mutex_);
        for (Entry& e : displays_) {
            if (e.display == display) {
                e.failed = true;
                return 0;
            }
        }
        return previous_ ? previous_(display, event) : 0;
    }

    static inline std::recursive_mutex mutex_;
    static inline std::vector<Entry> displays_;
    static inline XErrorHandler previous_ = nullptr;
};

class XShmPresenter : public WindowPresenter {
public:
    XShmPresenter(SDL_Window* window, Display* display, ::Window target, Visual* visual, int depth)
        : window_(window), display_(display), target_(target), visual_(visual), depth_(depth)
    {
        completion_ = XShmGetEventBase(display_) + ShmCompletion;
        gc_ = XCreateGC(display_, target_, 0, nullptr);
        XSetForeground(display_, gc_, 0);
    }
    ~XShmPresenter() override
    {
        FreeImage();
        XFreeGC(display_, gc_);
        XSync(display_, False);
        ErrorRoute::Remove(display_);
        XCloseDisplay(display_);
    }

    // Lays the picture out at the window's size: whether the server can read the
    // picture's shared memory (a server on another machine cannot).
    bool Start(std::string& error);
    bool Present(const IndexedFrame& frame, const FrameChanges& changed, std::string& error) override;
    void WindowChanged() override { redrawAll_ = true; }
    std::string Name() const override { return "x11-shm"; }

private:
    bool Layout(int width, int height, std::string& error);
    void FillBars();
    void FreeImage();
    void AwaitCompletion();

    SDL_Window* window_;
    Display* display_;  // the host's own connection
    ::Window target_;
    Visual* visual_;
    int depth_;
    GC gc_ = nullptr;
    int completion_ = 0;  // the event type of a finished put
    XImage* image_ = nullptr;
    XShmSegmentInfo segment_{};
    bool putPending_ = false;  // the server may still read the image
    int width_ = 0;
    int height_ = 0;
    PictureRect picture_;
    PictureScaler scaler_;
    bool redrawAll_ = true;
};

void XShmPresenter::FreeImage()
{
    if (!image_) return;
    AwaitCompletion();
    XShmDetach(display_, &segment_);
    XSync(display_, False);
    XDestroyImage(image_);
    shmdt(segment_.shmaddr);
    image_ = nullptr;
    segment_ = XShmSegmentInfo{};
}

// Reads the completion of the last put; waits for it when it has not come yet.
void XShmPresenter::AwaitCompletion()
{
    if (!putPending_) return;
    timespec began{};
    clock_gettime(CLOCK_MONOTONIC, &began);
    for (;;) {
        // Read only what has come: asking Xlib to read an empty connection costs calls.
        pollfd arrived{ConnectionNumber(display_), POLLIN, 0};
        if (XEventsQueued(display_, QueuedAlready) == 0 && poll(&arrived, 1, 0) > 0) {
            XEventsQueued(display_, QueuedAfterReading);
        }
        // The connection takes no other events: the queue is emptied without reading more.
        while (XEventsQueued(display_, QueuedAlready) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == completion_) putPending_ = false;
        }
        if (!putPending_) return;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long spent = (now.tv_sec - began.tv_sec) * 1000 + (now.tv_nsec - began.tv_nsec) / 1'000'000;
        if (spent >= CompletionWaitMillis) {
            putPending_ = false;
            return;
        }
        XFlush(display_);
        pollfd socket{ConnectionNumber(display_), POLLIN, 0};
        poll(&socket, 1, static_cast<int>(CompletionWaitMillis - spent));
        XEventsQueued(display_, QueuedAfterReading);
    }
}

bool XShmPresenter::Layout(int width, int height, std::string& error)
{
    FreeImage();
    width_ = width;
    height_ = height;
    picture_ = FitPicture(width, height);
    scaler_.Resize(picture_.width, picture_.height);
    if (picture_.width == 0) return true;
    image_ = XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, &segment_,
                             static_cast<unsigned>(picture_.width), static_cast<unsigned>(picture_.height));
    if (!image_ || image_->bits_per_pixel != 32) {
        if (image_) XDestroyImage(image_);
        image_ = nullptr;
        error = "cannot make the picture's shared memory";
        return false;
    }
    const size_t bytes = static_cast<size_t>(image_->bytes_per_line) * static_cast<size_t>(image_->height);
    segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    segment_.shmaddr = segment_.shmid >= 0 ? static_cast<char*>(shmat(segment_.shmid, nullptr, 0)) : nullptr;
    if (segment_.shmaddr == reinterpret_cast<char*>(-1)) segment_.shmaddr = nullptr;
    bool attached = false;
    if (segment_.shmaddr) {
        image_->data = segment_.shmaddr;
        segment_.readOnly = False;
        attached = XShmAttach(display_, &segment_) && (XSync(display_, False), !ErrorRoute::Failed(display_));
    }
    // Marked for removal at once: the segment goes when the server and this process let go.
    if (segment_.shmid >= 0) shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (!attached) {
        if (segment_.shmaddr) shmdt(segment_.shmaddr);
        image_->data = nullptr;
        XDestroyImage(image_);
        image_ = nullptr;
        segment_ = XShmSegmentInfo{};
        error = "the X server cannot read the picture's shared memory";
        return false;
    }
    return true;
}

bool XShmPresenter::Start(std::string& error)
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    return Layout(std::max(width, 4), std::max(height, 3), error);
}

// Black beside, above and below the picture.
void XShmPresenter::FillBars()
{
    const PictureRect& p = picture_;
    const PictureRect bars[] = {{0, 0, width_, p.y},
                                {0, p.y + p.height, width_, height_ - p.y - p.height},
                                {0, p.y, p.x, p.height},
                                {p.x + p.width, p.y, width_ - p.x - p.width, p.height}};
    for (const PictureRect& bar : bars) {
        if (bar.width <= 0 || bar.height <= 0) continue;
        XFillRectangle(display_, target_, gc_, bar.x, bar.y, static_cast<unsigned>(bar.width),
                       static_cast<unsigned>(bar.height));
    }
}

bool XShmPresenter::Present(const IndexedFrame& frame, const FrameChanges& changed, std::string& error)
{
    if (ErrorRoute::Failed(display_)) {
        error = "the X server refused the picture";
        redrawAll_ = true;
        return false;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    if (width <= 0 || height <= 0) return true;
    const bool resized = width != width_ || height != height_;
    const bool all = redrawAll_ || resized || !image_;
    if (all) {
        if ((resized || !image_) && !Layout(width, height, error)) return false;
        redrawAll_ = false;
        FillBars();
    }
    if (!image_ || (!all && changed.Empty())) {
        XFlush(display_);
        return true;
    }
    AwaitCompletion();
    auto* pixels = reinterpret_cast<uint32_t*>(image_->data);
    const int pitch = image_->bytes_per_line / 4;
    PictureRect drawn{0, 0, picture_.width, picture_.height};
    if (all) {
        scaler_.Scale(frame, 0, picture_.height - 1, pixels, pitch);
    } else {
        drawn = scaler_.ScaleChanges(frame, changed, pixels, pitch);
    }
    if (drawn.width > 0) {
        XShmPutImage(display_, target_, gc_, image_, drawn.x, drawn.y, picture_.x + drawn.x, picture_.y + drawn.y,
                     static_cast<unsigned>(drawn.width), static_cast<unsigned>(drawn.height), True);
        putPending_ = true;
    }
    XFlush(display_);
    return true;
}

// Whether pixels of visual, at depth, are the picture's own 0x00RRGGBB in 32 bits. SDL
// may give its window a DirectColor visual (for gamma ramps), whose colour map it sets to
// show each channel as it is.
bool PictureVisual(Display* display, Visual* visual, int depth)
{
    if (!visual || (visual->c_class != TrueColor && visual->c_class != DirectColor)) return false;
    if (depth != 24 && depth != 32) return false;
    if (visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) return false;
    int formats = 0;
    XPixmapFormatValues* list = XListPixmapFormats(display, &formats);
    bool packed = false;
    for (int i = 0; i < formats; ++i) {
        if (list[i].depth == depth) packed = list[i].bits_per_pixel == 32;
    }
    if (list) XFree(list);
    return packed && ImageByteOrder(display) == LSBFirst;
}

}  // namespace

std::unique_ptr<WindowPresenter> MakeXShmPresenter(SDL_Window* window, std::string& error)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) {
        error = "the window is no X window";
        return nullptr;
    }
    Display* display = XOpenDisplay(DisplayString(info.info.x11.display));
    if (!display) {
        error = "cannot open a connection of its own to the X server";
        return nullptr;
    }
    ErrorRoute::Add(display);
    XWindowAttributes attributes{};
    const bool usable = XShmQueryExtension(display) &&
                        XGetWindowAttributes(display, info.info.x11.window, &attributes) &&
                        !ErrorRoute::Failed(display) && PictureVisual(display, attributes.visual, attributes.depth);
    if (!usable) {
        ErrorRoute::Remove(display);
        XCloseDisplay(display);
        error = "the X server has no shared memory for the window's pixels";
        return nullptr;
    }
    auto presenter =
        std::make_unique<XShmPresenter>(window, display, info.info.x11.window, attributes.visual, attributes.depth);
    if (!presenter->Start(error)) return nullptr;
    return presenter;
}

}  // namespace host
