// The picture under X without OpenGL and without a round trip: the host holds a
// connection of its own to the X server (through XCB) and puts the picture into SDL's
// window from shared memory (MIT-SHM). SDL's own window surface does the same, but waits
// for the server after every picture (XSync), which wakes the process once more each
// frame.
//
// Here the server's answer (the completion event of a put) arrives on the host's own
// connection, which nothing polls, and only one put in AnswerEvery asks for one: it is
// read before the picture's memory is written again, a frame later, by when it has long
// come. A frame costs the put's write (after XCB's poll for room), and one frame in
// AnswerEvery a read for the answer. The puts between answers are let go unconfirmed: the
// server takes each within a millisecond or so, while the next picture is written a frame
// later. A server that lags by frames may read a part of the next picture early, which the
// next put, covering every pixel written since, puts right; it never lags by more than
// AnswerEvery puts, since the host waits for the answer then.
// Only the changed part of the picture is put, and the black around it is filled once per
// layout. The window's events (expose, resize, input) stay on SDL's connection, and the
// host is told of them there. Errors on the host's connection (a put into a window that
// another program has just destroyed) come back on it as events, and end that picture.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include "hosts/common/software_picture.h"
#include "hosts/desktop/x11/x11_window_system.h"
#include "hosts/posix/monotonic_clock.h"

namespace host {

namespace {

constexpr int CompletionWaitMillis = 1000;  // a server that has not answered by then is let be
constexpr int AnswerEvery = 4;              // puts a frame apart, one of which asks for an answer

class XShmPresenter : public WindowPresenter {
public:
    XShmPresenter(SDL_Window* window, xcb_connection_t* connection, xcb_window_t target, uint8_t depth,
                  uint8_t completion)
        : window_(window), connection_(connection), target_(target), depth_(depth), completion_(completion)
    {
        gc_ = xcb_generate_id(connection_);
        const uint32_t values[] = {0, 0};  // black; no exposure events
        xcb_create_gc(connection_, gc_, target_, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, values);
    }
    ~XShmPresenter() override
    {
        FreeSegment();
        xcb_free_gc(connection_, gc_);
        xcb_disconnect(connection_);
    }

    // Lays the picture out at the window's size: whether the server can read the
    // picture's shared memory (a server on another machine cannot).
    bool Start(std::string& error);
    bool Present(const IndexedFrame& frame, const FrameChanges& changed, std::string& error) override;
    void WindowChanged() override { picture_.Invalidate(); }
    std::string Name() const override { return X11WindowSystem::Part().PresenterName(); }

private:
    bool Layout(int width, int height, std::string& error);
    void FillBars();
    void FreeSegment();
    // Takes what has come on the connection: completions and errors.
    void TakeEvents(xcb_generic_event_t* first);
    void AwaitCompletion();

    SDL_Window* window_;
    xcb_connection_t* connection_;  // the host's own
    xcb_window_t target_;
    uint8_t depth_;
    uint8_t completion_;  // the event type of a finished put
    xcb_gcontext_t gc_ = 0;
    xcb_shm_seg_t segment_ = 0;  // 0: none attached
    uint32_t* pixels_ = nullptr;
    bool putPending_ = false;  // a put that asked for an answer has not had it yet
    int putsUnanswered_ = 0;   // puts since the last that asked for an answer
    bool failed_ = false;      // the server refused a request since the last picture
    SoftwarePicture picture_;
};

void XShmPresenter::TakeEvents(xcb_generic_event_t* first)
{
    for (xcb_generic_event_t* event = first; event; event = xcb_poll_for_queued_event(connection_)) {
        const uint8_t type = event->response_type & 0x7F;
        if (type == 0) failed_ = true;  // an error
        if (type == completion_) putPending_ = false;
        std::free(event);
    }
}

// Reads the completion of the put that asked for one; waits for it when it has not come
// yet.
void XShmPresenter::AwaitCompletion()
{
    if (!putPending_) return;
    TakeEvents(xcb_poll_for_event(connection_));  // one read, which finds it as a rule
    const uint64_t began = MonotonicMicros();
    while (putPending_ && !xcb_connection_has_error(connection_)) {
        const auto spent = static_cast<int>((MonotonicMicros() - began) / 1000);
        if (spent >= CompletionWaitMillis) break;
        pollfd socket{xcb_get_file_descriptor(connection_), POLLIN, 0};
        poll(&socket, 1, static_cast<int>(CompletionWaitMillis - spent));
        TakeEvents(xcb_poll_for_event(connection_));
    }
    putPending_ = false;
}

void XShmPresenter::FreeSegment()
{
    if (segment_ == 0) return;
    AwaitCompletion();
    xcb_shm_detach(connection_, segment_);
    // The server lets go of the memory when it has the detach: wait for that.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    shmdt(pixels_);
    pixels_ = nullptr;
    segment_ = 0;
}

bool XShmPresenter::Layout(int width, int height, std::string& error)
{
    FreeSegment();
    picture_.Layout(width, height);
    picture_.Invalidate();  // new memory
    const PictureRect& p = picture_.Picture();
    if (p.width == 0) return true;
    const size_t bytes = static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* memory = id >= 0 ? shmat(id, nullptr, 0) : reinterpret_cast<void*>(-1);
    bool attached = false;
    if (memory != reinterpret_cast<void*>(-1)) {
        segment_ = xcb_generate_id(connection_);
        xcb_generic_error_t* refused =
            xcb_request_check(connection_, xcb_shm_attach_checked(connection_, segment_, static_cast<uint32_t>(id), 0));
        attached = !refused && !xcb_connection_has_error(connection_);
        std::free(refused);
    }
    // Marked for removal at once: the segment goes when the server and this process let go.
    if (id >= 0) shmctl(id, IPC_RMID, nullptr);
    if (!attached) {
        if (memory != reinterpret_cast<void*>(-1)) shmdt(memory);
        segment_ = 0;
        error = "the X server cannot read the picture's shared memory";
        return false;
    }
    pixels_ = static_cast<uint32_t*>(memory);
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
    for (const PictureRect& bar : picture_.Bars()) {
        if (bar.Empty()) continue;
        const xcb_rectangle_t rect{static_cast<int16_t>(bar.x), static_cast<int16_t>(bar.y),
                                   static_cast<uint16_t>(bar.width), static_cast<uint16_t>(bar.height)};
        xcb_poly_fill_rectangle(connection_, target_, gc_, 1, &rect);
    }
}

bool XShmPresenter::Present(const IndexedFrame& frame, const FrameChanges& changed, std::string& error)
{
    if (xcb_connection_has_error(connection_)) {
        error = "the connection to the X server broke";
        return false;
    }
    // What came since the last picture, without reading (a read comes before the next put).
    TakeEvents(xcb_poll_for_queued_event(connection_));
    if (failed_) {
        failed_ = false;
        error = "the X server refused the picture";
        picture_.Invalidate();
        return false;
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    if (width <= 0 || height <= 0) return true;
    const bool resized = !picture_.LaidOutFor(width, height);
    if ((resized || !pixels_) && !Layout(width, height, error)) return false;
    const bool all = picture_.WholeDue();
    if (all) FillBars();
    if (!pixels_ || (!all && changed.Empty())) {
        xcb_flush(connection_);
        return true;
    }
    AwaitCompletion();
    const PictureRect& p = picture_.Picture();
    const PictureRect drawn = picture_.Draw(frame, changed, pixels_, p.width);
    if (!drawn.Empty()) {
        // A whole picture asks at once: it follows a new layout or an expose.
        const bool ask = all || ++putsUnanswered_ >= AnswerEvery;
        if (ask) putsUnanswered_ = 0;
        const PictureRect to = picture_.OnOutput(drawn);
        xcb_shm_put_image(connection_, target_, gc_, static_cast<uint16_t>(p.width), static_cast<uint16_t>(p.height),
                          static_cast<uint16_t>(drawn.x), static_cast<uint16_t>(drawn.y),
                          static_cast<uint16_t>(drawn.width), static_cast<uint16_t>(drawn.height),
                          static_cast<int16_t>(to.x), static_cast<int16_t>(to.y), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP,
                          ask ? 1 : 0, segment_, 0);
        putPending_ = ask;
    }
    xcb_flush(connection_);
    return true;
}

// The visual with id among the server's, and the depth it is listed at.
const xcb_visualtype_t* FindVisual(const xcb_setup_t* setup, xcb_visualid_t id)
{
    for (xcb_screen_iterator_t screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
        for (xcb_depth_iterator_t depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem;
             xcb_depth_next(&depth)) {
            for (xcb_visualtype_iterator_t visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
                 xcb_visualtype_next(&visual)) {
                if (visual.data->visual_id == id) return visual.data;
            }
        }
    }
    return nullptr;
}

// Whether pixels of visual, at depth, are the picture's own 0x00RRGGBB in 32 bits. SDL
// may give its window a DirectColor visual (for gamma ramps), whose colour map it sets to
// show each channel as it is.
bool PictureVisual(const xcb_setup_t* setup, const xcb_visualtype_t* visual, uint8_t depth)
{
    if (!visual || (visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR && visual->_class != XCB_VISUAL_CLASS_DIRECT_COLOR))
        return false;
    if (depth != 24 && depth != 32) return false;
    if (visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) return false;
    bool packed = false;
    for (xcb_format_iterator_t format = xcb_setup_pixmap_formats_iterator(setup); format.rem;
         xcb_format_next(&format)) {
        if (format.data->depth == depth) packed = format.data->bits_per_pixel == 32;
    }
    return packed && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
}

}  // namespace

std::unique_ptr<WindowPresenter> X11WindowSystem::MakePresenter(SDL_Window* window, std::string& error) const
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) {
        error = "the window is no X window";
        return nullptr;
    }
    xcb_connection_t* connection = xcb_connect(DisplayString(info.info.x11.display), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        error = "cannot open a connection of its own to the X server";
        return nullptr;
    }
    const xcb_window_t target = static_cast<xcb_window_t>(info.info.x11.window);
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection, &xcb_shm_id);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, target), nullptr);
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, target), nullptr);
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const bool usable = shm && shm->present && attributes && geometry &&
                        PictureVisual(setup, FindVisual(setup, attributes->visual), geometry->depth);
    const uint8_t depth = geometry ? geometry->depth : 0;
    const uint8_t completion = shm ? static_cast<uint8_t>(shm->first_event + XCB_SHM_COMPLETION) : 0;
    std::free(attributes);
    std::free(geometry);
    if (!usable) {
        xcb_disconnect(connection);
        error = "the X server has no shared memory for the window's pixels";
        return nullptr;
    }
    auto presenter = std::make_unique<XShmPresenter>(window, connection, target, depth, completion);
    if (!presenter->Start(error)) return nullptr;
    return presenter;
}

}  // namespace host
