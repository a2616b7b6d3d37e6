// The handle of the sensor fusion thread that the raw sample sources are
// given, so that they can wake it when new samples arrive. Not built yet: it
// keeps nothing.
#pragma once

class ThreadInfo {
public:
    explicit ThreadInfo(void* handle);
};
