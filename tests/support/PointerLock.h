// The X display has one pointer, shared by every test process that ctest runs
// side by side on it. The engine's cursor control moves that pointer and reads
// it back from the X server, so a test whose drawing depends on where the
// pointer is, and every test that moves it, hold this lock for the rest of
// their run: no other test moves the pointer between their move and their read.
// The lock is a file lock per display; the system frees it when the process
// ends, however it ends.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class PointerLock {
public:
    PointerLock() {
        std::string name = "/tmp/quarven-pointer";
        const char* display = std::getenv("DISPLAY");
        for (const char* c = display ? display : ""; *c; ++c) name += (*c == '/' ? '_' : *c);
        fd = ::open((name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) return;
        int locked;
        while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (locked != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    bool held() const { return fd >= 0; }
    ~PointerLock() {
        if (fd >= 0) ::close(fd);
    }
    PointerLock(const PointerLock&) = delete;
    PointerLock& operator=(const PointerLock&) = delete;

private:
    int fd = -1;
};
