// Per-thread handle given to the raw sample sources; filled in with the sensor fusion.
#pragma once

class ThreadInfo {
public:
    explicit ThreadInfo(void* handle);
};
