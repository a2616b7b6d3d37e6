// Diagnostics that would be printed on every frame. They are compiled out
// unless QUARVEN_SENSOR_DEBUG is defined.
#pragma once

void sensorDebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
