/* Preloaded into the cockpit by frame-budget.sh: one line per presented frame
 * (each glXSwapBuffers) in the file $QUARVEN_SWAP_LOG, with the seconds since
 * the process was launched, the process's CPU seconds (every thread: the
 * rasterizer's too) and the calling thread's (the main thread draws); the
 * first line says how many samples a pixel of the window has. Changes nothing
 * the program does, unless $QUARVEN_SWAP_SAMPLES names the multisample level
 * the window gets instead of the one the program asks for (measuring only). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static FILE* out;
static double launched; /* CLOCK_BOOTTIME seconds at the exec */

static double seconds(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

__attribute__((constructor)) static void start(void) {
    const char* path = getenv("QUARVEN_SWAP_LOG");
    if (!path || !*path) return;
    out = fopen(path, "w");
    /* The 22nd field of /proc/self/stat: the start in clock ticks since boot. */
    char text[4096];
    FILE* stat = fopen("/proc/self/stat", "r");
    size_t n = stat ? fread(text, 1, sizeof text - 1, stat) : 0;
    if (stat) fclose(stat);
    text[n] = '\0';
    const char* p = strrchr(text, ')');
    unsigned long long ticks = 0;
    if (p) {
        int field = 2;
        for (; *p && field < 22; ++p)
            if (*p == ' ') ++field;
        ticks = strtoull(p, NULL, 10);
    }
    launched = ticks ? (double)ticks / (double)sysconf(_SC_CLK_TCK) : seconds(CLOCK_BOOTTIME);
}

/* GLX_SAMPLE_BUFFERS and GLX_SAMPLES of the attribute list, replaced. */
void* glXChooseFBConfig(void* display, int screen, const int* attributes, int* count) {
    static void* (*real)(void*, int, const int*, int*);
    if (!real) real = (void* (*)(void*, int, const int*, int*))dlsym(RTLD_NEXT, "glXChooseFBConfig");
    const char* samples = getenv("QUARVEN_SWAP_SAMPLES");
    if (!samples || !*samples || !attributes) return real(display, screen, attributes, count);
    const int level = atoi(samples);
    int copy[256];
    int n = 0;
    for (; attributes[n] != 0 && n < 254; n += 2) {
        copy[n] = attributes[n];
        copy[n + 1] = attributes[n + 1];
        if (attributes[n] == 100000 /* GLX_SAMPLE_BUFFERS */) copy[n + 1] = level > 0;
        if (attributes[n] == 100001 /* GLX_SAMPLES */) copy[n + 1] = level;
    }
    copy[n] = 0;
    return real(display, screen, copy, count);
}

/* The engine finds glXChooseFBConfig through glXGetProcAddress. */
typedef void (*Function)(void);
static Function lookUp(const char* real, const unsigned char* name) {
    if (strcmp((const char*)name, "glXChooseFBConfig") == 0) return (Function)glXChooseFBConfig;
    Function (*find)(const unsigned char*) = (Function(*)(const unsigned char*))dlsym(RTLD_NEXT, real);
    return find ? find(name) : NULL;
}
Function glXGetProcAddress(const unsigned char* name) { return lookUp("glXGetProcAddress", name); }
Function glXGetProcAddressARB(const unsigned char* name) { return lookUp("glXGetProcAddressARB", name); }

void glXSwapBuffers(void* display, unsigned long drawable) {
    static void (*real)(void*, unsigned long);
    if (!real) real = (void (*)(void*, unsigned long))dlsym(RTLD_NEXT, "glXSwapBuffers");
    if (out && ftell(out) == 0) {
        void (*getIntegerv)(unsigned, int*) = (void (*)(unsigned, int*))dlsym(RTLD_DEFAULT, "glGetIntegerv");
        int samples = -1;
        if (getIntegerv) getIntegerv(0x80A9 /* GL_SAMPLES */, &samples);
        fprintf(out, "# samples %d\n", samples);
    }
    real(display, drawable);
    if (out)
        fprintf(out, "%.6f %.6f %.6f\n", seconds(CLOCK_BOOTTIME) - launched, seconds(CLOCK_PROCESS_CPUTIME_ID),
                seconds(CLOCK_THREAD_CPUTIME_ID));
}
