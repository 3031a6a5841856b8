/* The floor of the desktop CPU comparison: a program that does nothing but present a
 * 640x350 frame 30 times a second in a window of the given size, the plainest way SDL
 * offers (the window surface, a scaled blit, no OpenGL). Each frame a few thousand
 * pixels change, as the show's points do.
 *
 *   cc -O2 desktop_floor.c $(sdl2-config --cflags --libs) -o desktop_floor
 *   ./desktop_floor WIDTH HEIGHT
 */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    const int width = argc > 2 ? atoi(argv[1]) : 640;
    const int height = argc > 2 ? atoi(argv[2]) : 480;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "desktop_floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 640, 350, 32, SDL_PIXELFORMAT_RGB888);
    if (!window || !frame) {
        fprintf(stderr, "desktop_floor: %s\n", SDL_GetError());
        return 1;
    }
    Uint32 seed = 1;
    const Uint64 period = SDL_GetPerformanceFrequency() / 30;
    Uint64 next = SDL_GetPerformanceCounter();
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) return 0;
        }
        Uint32* pixels = (Uint32*)frame->pixels;
        SDL_memset(pixels, 0, (size_t)frame->pitch * 350);
        for (int i = 0; i < 4000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            pixels[(seed >> 8) % (640 * 350)] = 0xA0A0A0u;
        }
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface || SDL_BlitScaled(frame, NULL, surface, NULL) != 0 || SDL_UpdateWindowSurface(window) != 0) {
            fprintf(stderr, "desktop_floor: %s\n", SDL_GetError());
            return 1;
        }
        next += period;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (next > now) SDL_Delay((Uint32)((next - now) * 1000 / SDL_GetPerformanceFrequency()));
    }
}
