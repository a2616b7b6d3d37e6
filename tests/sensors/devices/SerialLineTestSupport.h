// A receiver sensor's serial line played by the test: a pseudo-terminal whose
// slave side the sensor opens by its path, and a clock the test steps.
#pragma once

#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "support/PtyPair.h"
#include "util/MilliClock.h"

class SerialLineTest : public ::testing::Test {
protected:
    MilliClock clock() {
        return [this] { return now; };
    }

    // Bytes sent and not yet read by the sensor.
    size_t unread() const {
        int waiting = 0;
        return ioctl(pty.slave, FIONREAD, &waiting) == 0 ? static_cast<size_t>(waiting) : 0;
    }

    // Writes the bytes and waits until the slave side holds them, so that
    // the sensor's next read takes them in one go.
    void send(const std::string& bytes) {
        const size_t expected = unread() + bytes.size();
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(pty.master, bytes.data() + done, bytes.size() - done);
            ASSERT_GT(n, 0);
            done += static_cast<size_t>(n);
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (unread() < expected && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GE(unread(), expected);
    }

    PtyPair pty;
    uint32_t now = 100000;
};
