// The handle a thread passes to every raw sample source operation that needs
// to know the calling thread. The main thread's handle lives in the Context;
// the fusion thread makes its own, with a null pointer, for its run. The
// internal source ignores it.
#pragma once

class ThreadInfo {
public:
    explicit ThreadInfo(void* handle) : handle(handle) {}
    void* getHandle() const { return handle; }

private:
    void* handle;
};
