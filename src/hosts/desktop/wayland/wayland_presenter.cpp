// The picture on Wayland without OpenGL: SDL keeps the window, its input and its sound,
// and the host attaches shared-memory buffers (wl_shm) to the window's own wl_surface. Two
// buffers, so that one can be drawn while the compositor still reads the other: the one
// shown last when the compositor has let it go, which lacks only the new picture's
// changes, else the other, drawn two pictures ago. Of the pixels that changed in either of
// the two pictures since, those that differ from the page that buffer holds (kept with
// it, as colour numbers) are drawn again, from the frame now shown, and no others: a
// point drawn in one picture and gone in the next costs nothing. The compositor is told
// of the rectangle changed since the picture shown last. (SDL itself loads EGL for every
// Wayland window it makes; nothing is drawn through it.)
//
// The host's objects (the shared-memory global, the buffers) live on an event queue of
// their own, so that SDL's reading of the display never runs the host's listeners, and
// the host dispatches them only here.
//
// SDL asks for a frame callback on its window surface, and at each one marks the whole
// surface damaged for the next commit and asks again: every picture would bring a callback
// (news for SDL, and a wake-up) and make the compositor repaint the whole output. So the
// window surface's own events, and with them the callbacks SDL asks for on it, go to a
// queue that is dispatched only every SurfaceNewsMicros: SDL still learns which outputs
// the window is on (their scale), late by at most that, and a picture is damaged whole at
// most that often.
#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>
#include <wayland-client.h>

#include "hosts/common/software_picture.h"
#include "hosts/desktop/wayland/wayland_window_system.h"
#include "hosts/posix/monotonic_clock.h"

namespace host {

namespace {

constexpr uint64_t SurfaceNewsMicros = 500'000;

// The queue of the window surfaces' own events: one for the process, never destroyed,
// since SDL's frame callbacks made on it live as long as its windows.
wl_event_queue* SurfaceQueue(wl_display* display)
{
    static wl_display* made = nullptr;
    static wl_event_queue* queue = nullptr;
    if (made != display) {
        queue = wl_display_create_queue(display);
        made = display;
    }
    return queue;
}

class WaylandPresenter : public WindowPresenter {
public:
    WaylandPresenter(SDL_Window* window, wl_display* display, wl_surface* surface)
        : window_(window), display_(display), surface_(surface)
    {}
    ~WaylandPresenter() override;

    bool Bind(std::string& error);
    bool Present(const IndexedFrame& frame, const FrameChanges& changed, std::string& error) override;
    void WindowChanged() override { redrawAll_ = true; }
    std::string Name() const override { return WaylandWindowSystem::Part().PresenterName(); }

    // The listeners of the registry and of the buffers.
    static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
    static void GlobalRemove(void*, wl_registry*, uint32_t) {}
    static void Released(void* data, wl_buffer* buffer);

private:
    struct Buffer {
        wl_buffer* buffer = nullptr;
        uint32_t* pixels = nullptr;
        bool busy = false;     // the compositor may still read it
        uint64_t drawnAt = 0;  // the picture it last took, counted from 1; 0: none
        std::vector<uint8_t> page = std::vector<uint8_t>(FramePixels);  // that picture's colour numbers
        std::array<uint32_t, 16> palette{};                             // and colours
    };

    void DispatchOwn();
    PictureRect ChangedRect(const FrameChanges& changed) const;
    bool Layout(int width, int height, std::string& error);
    void FreeBuffers();

    SDL_Window* window_;
    wl_display* display_;
    wl_surface* surface_;
    wl_event_queue* queue_ = nullptr;
    wl_event_queue* surfaceQueue_ = nullptr;  // the window surface's events
    uint64_t surfaceNewsAt_ = 0;              // when they are dispatched next
    wl_registry* registry_ = nullptr;
    wl_shm* shm_ = nullptr;
    void* memory_ = nullptr;
    size_t memoryBytes_ = 0;
    Buffer buffers_[2];
    int last_ = 0;              // the buffer shown last
    uint64_t pictures_ = 0;     // pictures drawn so far
    FrameChanges lastChanges_;  // what the last of them changed
    FrameChanges bothChanges_;  // that and what the next one changes
    FrameChanges differing_;    // of those, what differs from the page a buffer holds
    SoftwarePicture picture_;
    bool redrawAll_ = true;  // the buffers are made again
};

// Keeps of changes the pixels, in groups of eight, where the page now shows another colour
// than the page a buffer holds (colour numbers, with its palette), and brings that page up
// to now there: outside changes the two pages agree already.
void KeepDiffering(const FrameChanges& changes, const IndexedFrame& now, uint8_t* page,
                   const std::array<uint32_t, 16>& pagePalette, FrameChanges& out)
{
    out.Clear();
    const bool samePalette = now.palette == pagePalette;
    for (int y = changes.FirstRow(); y <= changes.LastRow(); ++y) {
        const uint8_t* a = now.colours + static_cast<size_t>(y) * FrameWidth;
        uint8_t* b = page + static_cast<size_t>(y) * FrameWidth;
        const auto same = [&](int x) { return now.palette[a[x] & 0x0F] == pagePalette[b[x] & 0x0F]; };
        const FrameChanges::RowBits& groups = changes.Groups(y);
        FrameChanges::RowBits differing{};
        for (size_t word = 0; word < groups.size(); ++word) {
            for (uint64_t left = groups[word]; left != 0; left &= left - 1) {
                const int group = 64 * static_cast<int>(word) + std::countr_zero(left);
                const int x = FrameChanges::GroupWidth * group;
                bool differs = false;
                if (samePalette) {
                    constexpr uint64_t Numbers = 0x0F0F0F0F0F0F0F0FULL;
                    uint64_t p = 0;
                    uint64_t q = 0;
                    std::memcpy(&p, a + x, 8);
                    std::memcpy(&q, b + x, 8);
                    differs = ((p ^ q) & Numbers) != 0;
                } else {
                    for (int i = x; i < x + FrameChanges::GroupWidth && !differs; ++i) differs = !same(i);
                }
                differing[word] |= uint64_t{differs} << (group % 64);
                std::memcpy(b + x, a + x, FrameChanges::GroupWidth);
            }
        }
        out.AddGroups(y, differing);
    }
}

// Brings the page a buffer holds up to now where changes say it differs.
void CopyChanges(const FrameChanges& changes, const IndexedFrame& now, uint8_t* page)
{
    for (int y = changes.FirstRow(); y <= changes.LastRow(); ++y) {
        const size_t row = static_cast<size_t>(y) * FrameWidth;
        for (const FrameChanges::Span& span : changes.Row(y)) {
            std::memcpy(page + row + span.first, now.colours + row + span.first,
                        static_cast<size_t>(span.last - span.first + 1));
        }
    }
}

const wl_registry_listener RegistryListener{&WaylandPresenter::Global, &WaylandPresenter::GlobalRemove};
const wl_buffer_listener BufferListener{&WaylandPresenter::Released};

void WaylandPresenter::Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto* self = static_cast<WaylandPresenter*>(data);
    if (std::strcmp(interface, wl_shm_interface.name) == 0 && !self->shm_) {
        self->shm_ = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    }
}

void WaylandPresenter::Released(void* data, wl_buffer* buffer)
{
    auto* self = static_cast<WaylandPresenter*>(data);
    for (Buffer& b : self->buffers_) {
        if (b.buffer == buffer) b.busy = false;
    }
}

bool WaylandPresenter::Bind(std::string& error)
{
    queue_ = wl_display_create_queue(display_);
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
    if (!queue_ || !wrapped) {
        error = "cannot make an event queue on the Wayland display";
        if (wrapped) wl_proxy_wrapper_destroy(wrapped);
        return false;
    }
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue_);
    registry_ = wl_display_get_registry(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    wl_registry_add_listener(registry_, &RegistryListener, this);
    if (wl_display_roundtrip_queue(display_, queue_) < 0 || !shm_) {
        error = "the Wayland compositor offers no shared-memory buffers";
        return false;
    }
    surfaceQueue_ = SurfaceQueue(display_);
    if (surfaceQueue_) wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(surface_), surfaceQueue_);
    return true;
}

WaylandPresenter::~WaylandPresenter()
{
    if (surfaceQueue_) {
        wl_display_dispatch_queue_pending(display_, surfaceQueue_);
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(surface_), nullptr);  // SDL's again
    }
    FreeBuffers();
    if (shm_) wl_shm_destroy(shm_);
    if (registry_) wl_registry_destroy(registry_);
    if (queue_) {
        wl_display_flush(display_);
        wl_event_queue_destroy(queue_);
    }
}

void WaylandPresenter::FreeBuffers()
{
    for (Buffer& b : buffers_) {
        if (b.buffer) wl_buffer_destroy(b.buffer);
        b = Buffer{};
    }
    if (memory_) munmap(memory_, memoryBytes_);
    memory_ = nullptr;
    memoryBytes_ = 0;
}

// Takes what the compositor sent for the host's queue (buffers released), without waiting.
// The host's watch of the connection has read it as a rule, at the end of the frame's
// wait: the connection is read here only when the compositor still holds both buffers.
// (A compositor that lets the buffer shown last go only when it has the next holds it
// now; one that lets it go when it has copied it did so long before the wait ended.)
// Nothing is sent here: what SDL has to send (its answer to its frame callback) goes with
// the picture, in one message.
void WaylandPresenter::DispatchOwn()
{
    wl_display_dispatch_queue_pending(display_, queue_);
    if (buffers_[0].busy && buffers_[1].busy) {
        while (wl_display_prepare_read_queue(display_, queue_) != 0)
            wl_display_dispatch_queue_pending(display_, queue_);
        pollfd socket{wl_display_get_fd(display_), POLLIN, 0};
        if (poll(&socket, 1, 0) > 0) {
            wl_display_read_events(display_);
        } else {
            wl_display_cancel_read(display_);
        }
        wl_display_dispatch_queue_pending(display_, queue_);
    }
    if (surfaceQueue_) {
        const uint64_t now = MonotonicMicros();
        if (now >= surfaceNewsAt_) {
            surfaceNewsAt_ = now + SurfaceNewsMicros;
            wl_display_dispatch_queue_pending(display_, surfaceQueue_);
        }
    }
}

// The part of the picture that source pixels changed reach, rounded outwards (scaling
// blends a column and a row with their neighbours).
PictureRect WaylandPresenter::ChangedRect(const FrameChanges& changed) const
{
    if (changed.Empty()) return {};
    int first = FrameWidth;
    int last = -1;
    for (int y = changed.FirstRow(); y <= changed.LastRow(); ++y) {
        int from = 0;
        int to = 0;
        if (!changed.RowExtent(y, from, to)) continue;
        first = std::min(first, from);
        last = std::max(last, to);
    }
    int top = 0;
    int bottom = -1;
    picture_.Scaler().OutputRows(changed.FirstRow(), changed.LastRow(), top, bottom);
    const int width = picture_.Picture().width;
    const int left = std::max(0, first * width / FrameWidth - 1);
    const int right = std::min(width - 1, ((last + 1) * width + FrameWidth - 1) / FrameWidth);
    if (bottom < top || right < left) return {};
    return PictureRect{left, top, right - left + 1, bottom - top + 1};
}

bool WaylandPresenter::Layout(int width, int height, std::string& error)
{
    FreeBuffers();
    picture_.Layout(width, height);
    const size_t stride = static_cast<size_t>(width) * 4;
    const size_t bufferBytes = stride * static_cast<size_t>(height);
    memoryBytes_ = bufferBytes * 2;
    const int fd = memfd_create("tesserium-picture", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, static_cast<off_t>(memoryBytes_)) != 0) {
        if (fd >= 0) close(fd);
        memoryBytes_ = 0;
        error = "cannot make the picture's shared memory";
        return false;
    }
    memory_ = mmap(nullptr, memoryBytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory_ == MAP_FAILED) {
        memory_ = nullptr;
        close(fd);
        memoryBytes_ = 0;
        error = "cannot map the picture's shared memory";
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, static_cast<int32_t>(memoryBytes_));
    close(fd);
    for (int i = 0; i < 2; ++i) {
        Buffer& b = buffers_[i];
        b.pixels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(memory_) + bufferBytes * static_cast<size_t>(i));
        std::memset(b.pixels, 0, bufferBytes);  // black bars
        b.buffer = wl_shm_pool_create_buffer(pool, static_cast<int32_t>(bufferBytes * static_cast<size_t>(i)), width,
                                             height, static_cast<int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
        wl_buffer_add_listener(b.buffer, &BufferListener, this);
    }
    wl_shm_pool_destroy(pool);
    return true;
}

bool WaylandPresenter::Present(const IndexedFrame& frame, const FrameChanges& changed, std::string& error)
{
    DispatchOwn();
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    if (width <= 0 || height <= 0) return true;  // not configured yet
    if (redrawAll_ || !picture_.LaidOutFor(width, height) || !memory_) {
        if (!Layout(width, height, error)) return false;
        redrawAll_ = false;
    }
    const PictureRect& p = picture_.Picture();
    if (p.width == 0) return true;
    // The buffer shown last, once the compositor has let it go, needs only this picture's
    // changes; else the other one.
    Buffer* target = &buffers_[last_];
    if (target->busy) target = &buffers_[1 - last_];
    if (target->busy) {
        // The compositor holds both: this picture is skipped, and each is drawn whole next.
        for (Buffer& b : buffers_) b.drawnAt = 0;
        return true;
    }
    const int pitch = picture_.OutputWidth();
    uint32_t* picture = target->pixels + static_cast<size_t>(p.y) * static_cast<size_t>(pitch) + p.x;
    PictureRect drawn;
    if (target->drawnAt == 0 || target->drawnAt + 1 < pictures_) {
        drawn = picture_.DrawWhole(frame, picture, pitch);
        std::memcpy(target->page.data(), frame.colours, FramePixels);
    } else if (target->drawnAt == pictures_) {  // it took the last picture too
        if (changed.Empty()) return true;
        drawn = picture_.Draw(frame, changed, picture, pitch);
        CopyChanges(changed, frame, target->page.data());
    } else {  // it took the one before
        MergeChanges(lastChanges_, changed, bothChanges_);
        if (bothChanges_.Empty()) return true;
        KeepDiffering(bothChanges_, frame, target->page.data(), target->palette, differing_);
        // The compositor is told what changed since the picture it shows, too.
        drawn = Bounding(picture_.Draw(frame, differing_, picture, pitch), ChangedRect(changed));
    }
    lastChanges_ = changed;
    target->drawnAt = ++pictures_;
    target->palette = frame.palette;
    if (drawn.Empty()) drawn = PictureRect{0, 0, 1, 1};  // committed all the same: the buffer is shown
    const PictureRect damaged = picture_.OnOutput(drawn);
    wl_surface_attach(surface_, target->buffer, 0, 0);
    wl_surface_damage_buffer(surface_, damaged.x, damaged.y, damaged.width, damaged.height);
    wl_surface_commit(surface_);
    target->busy = true;
    last_ = target == &buffers_[0] ? 0 : 1;
    if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
        error = "the Wayland display's connection failed";
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<WindowPresenter> WaylandWindowSystem::MakePresenter(SDL_Window* window, std::string& error) const
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND || !info.info.wl.display ||
        !info.info.wl.surface) {
        error = "the window is no Wayland window";
        return nullptr;
    }
    auto presenter = std::make_unique<WaylandPresenter>(window, info.info.wl.display, info.info.wl.surface);
    if (!presenter->Bind(error)) return nullptr;
    return presenter;
}

}  // namespace host
