#include "sensors/SensorDebug.h"

#include <cstdarg>
#include <cstdio>

void sensorDebugPrint(const char* format, ...) {
#ifdef QUARVEN_SENSOR_DEBUG
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
#else
    (void)format;
#endif
}
