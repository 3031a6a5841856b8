/* What any program that shows 30 frames a second pays before it draws anything: it
 * sleeps until the next frame, wakes, puts one pixel into its window and flushes, so the
 * X server wakes too. The desktop CPU comparison measures it beside the others, since on
 * a machine whose wake-ups are dear this cost is the same large share of every program
 * there.
 *
 *   cc -O2 desktop_tick.c -lX11 -o desktop_tick
 *   ./desktop_tick WIDTH HEIGHT
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

int main(int argc, char** argv)
{
    const unsigned width = argc > 2 ? (unsigned)atoi(argv[1]) : 640;
    const unsigned height = argc > 2 ? (unsigned)atoi(argv[2]) : 480;
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "desktop_tick: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0, 0,
                                              BlackPixel(display, screen));
    XMapWindow(display, window);
    const GC gc = XCreateGC(display, window, 0, NULL);
    static char pixel[4];
    XImage* image = XCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap, 0,
                                 pixel, 1, 1, 32, 4);
    if (!image) {
        fprintf(stderr, "desktop_tick: no image of the screen's depth\n");
        return 1;
    }
    struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    struct timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (unsigned frame = 0;; ++frame) {
        next.tv_nsec += 1000000000L / 30;
        if (next.tv_nsec >= 1000000000L) {
            next.tv_nsec -= 1000000000L;
            ++next.tv_sec;
        }
        for (;;) {  // the sleep, which events from the server cut short
            struct timespec now;
            clock_gettime(CLOCK_MONOTONIC, &now);
            const long left = (next.tv_sec - now.tv_sec) * 1000000000L + (next.tv_nsec - now.tv_nsec);
            if (left <= 0) break;
            const struct timespec wait = {left / 1000000000L, left % 1000000000L};
            if (ppoll(&connection, 1, &wait, NULL) > 0) {
                while (XPending(display)) {
                    XEvent event;
                    XNextEvent(display, &event);
                }
            }
        }
        pixel[0] = (char)frame;
        XPutImage(display, window, gc, image, 0, 0, (int)(frame % width), 0, 1, 1);
        XFlush(display);
    }
}
