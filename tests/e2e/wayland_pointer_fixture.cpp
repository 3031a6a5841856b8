// A pointer device for a wlroots compositor, for the runs under sway: it lives as long as
// this process, so that the compositor has a pointer to move at all, and it moves by the
// relative motions written to the FIFO named on the command line, one "DX DY" a line.
// Prints "ready" on standard output once the device exists.
//
// usage: wayland_pointer_fixture FIFO   (WAYLAND_DISPLAY names the compositor)
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <wayland-client.h>

#include "wlr-virtual-pointer-client-protocol.h"

namespace {

wl_seat* seat = nullptr;
zwlr_virtual_pointer_manager_v1* manager = nullptr;

void Global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat) {
        seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener Listener{&Global, &GlobalRemove};

uint32_t NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1'000'000);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: wayland_pointer_fixture FIFO\n");
        return 64;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wayland_pointer_fixture: no Wayland display\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &Listener, nullptr);
    wl_display_roundtrip(display);
    if (!manager) {
        std::fprintf(stderr, "wayland_pointer_fixture: the compositor has no virtual pointers\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    wl_display_roundtrip(display);
    std::printf("ready\n");
    std::fflush(stdout);
    // Read and write: the FIFO then never reports its end, and the device stays.
    FILE* motions = std::fopen(argv[1], "r+");
    if (!motions) {
        std::fprintf(stderr, "wayland_pointer_fixture: cannot open %s\n", argv[1]);
        return 1;
    }
    int dx = 0;
    int dy = 0;
    while (std::fscanf(motions, "%d %d", &dx, &dy) == 2) {
        zwlr_virtual_pointer_v1_motion(pointer, NowMs(), wl_fixed_from_int(dx), wl_fixed_from_int(dy));
        zwlr_virtual_pointer_v1_frame(pointer);
        if (wl_display_flush(display) < 0) return 1;
    }
    return 0;
}
