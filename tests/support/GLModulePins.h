// Keeps the GL driver modules loaded for the rest of a test process.
#pragma once

#include <dlfcn.h>
#include <link.h>

// Mesa unloads its DRI driver with the last GL context. Its small leaks then
// show up from an unnamed module that no leak suppression can match. The GL
// vendor libraries loaded with the window hold thread-local storage whose
// freed blocks the leak checker would scan at exit. So every module loaded by
// the time a GL device exists stays loaded until the process ends.
inline void pinGLDriverModules() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name) {
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}
