// A pseudo-terminal pair in raw mode, standing in for a serial line: what is
// written to the master side arrives at the slave side unchanged, in the
// chunks it was written in.
#pragma once

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>

struct PtyPair {
    PtyPair() {
        termios raw{};
        cfmakeraw(&raw);
        char name[256] = {};
        if (openpty(&master, &slave, name, &raw, nullptr) != 0) throw std::runtime_error("openpty failed");
        slavePath = name;
        // A program started by the test opens the slave by its path; inheriting
        // the master would keep the line open after the test closes it.
        fcntl(master, F_SETFD, FD_CLOEXEC);
        fcntl(slave, F_SETFD, FD_CLOEXEC);
    }
    ~PtyPair() {
        closeMaster();
        if (slave >= 0) close(slave);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    void closeMaster() {
        if (master >= 0) close(master);
        master = -1;
    }

    // Writes the bytes to the master side in chunks of 1 to maxChunk bytes,
    // their sizes drawn from the seed. False when a write fails.
    bool writeInChunks(const std::string& bytes, unsigned seed, size_t maxChunk) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<size_t> size(1, maxChunk);
        for (size_t at = 0; at < bytes.size();) {
            const size_t n = std::min(size(random), bytes.size() - at);
            const ssize_t written = write(master, bytes.data() + at, n);
            if (written <= 0) return false;
            at += static_cast<size_t>(written);
        }
        return true;
    }

    int master = -1;
    int slave = -1;
    std::string slavePath;
};
