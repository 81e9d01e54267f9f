/*
 * Preloaded into the installer by the benchmark, to learn when it first
 * shows something: the first glyph it rasterises (headless, where text is
 * drawn only while a window is painted or laid out) and the first frame it
 * presents on a real display. Each moment, in nanoseconds of the real-time
 * clock, is appended to the file that BENCH_FIRST_FRAME_FILE names.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static void note(int *noted, const char *what)
{
    const char *path = getenv("BENCH_FIRST_FRAME_FILE");
    struct timespec now;

    if (__atomic_exchange_n(noted, 1, __ATOMIC_SEQ_CST) || path == NULL)
        return;
    clock_gettime(CLOCK_REALTIME, &now);
    FILE *file = fopen(path, "a");
    if (file == NULL)
        return;
    fprintf(file, "%s %lld\n", what, (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
    fclose(file);
}

int FT_Render_Glyph(void *slot, int mode)
{
    static int noted;
    int (*render)(void *, int) = (int (*)(void *, int))dlsym(RTLD_NEXT, "FT_Render_Glyph");

    note(&noted, "glyph");
    return render(slot, mode);
}

void SDL_RenderPresent(void *renderer)
{
    static int noted;
    void (*present)(void *) = (void (*)(void *))dlsym(RTLD_NEXT, "SDL_RenderPresent");

    note(&noted, "present");
    present(renderer);
}
