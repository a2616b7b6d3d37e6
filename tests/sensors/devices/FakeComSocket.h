// A stream socket for tests of what reads through IComSocket: its connect
// fails, succeeds or blocks until released; it hands out queued bytes; its
// recv can wait until another thread closes it. Every call is logged, and a
// hook runs as each call enters (before the fake takes its own lock), so a
// test can check what the caller holds meanwhile. Safe to call from several
// threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sensors/devices/IComSocket.h"

// Polls every millisecond until the condition holds; false when it still does
// not after the bound (a failure to report, never a timing to rely on).
inline bool pollUntil(const std::function<bool()>& condition, int boundMs = 5000) {
    for (int waited = 0; waited < boundMs; ++waited) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

class FakeComSocket : public IComSocket {
public:
    enum class Connect { FAIL, SUCCEED, BLOCK };

    // How the next connects behave; a blocked one ends with blockedResult once released.
    std::atomic<Connect> behaviour{Connect::SUCCEED};
    std::atomic<bool> blockedResult{true};
    // recv on an open socket with nothing queued waits (bounded) until a close.
    std::atomic<bool> recvWaitsForClose{false};
    // Runs as each call enters, on the calling thread.
    std::function<void()> onEnter;

    std::atomic<bool> insideConnect{false};
    std::atomic<bool> insideRecv{false};
    // A recv that waited saw the close arrive while it was inside.
    std::atomic<bool> closedDuringRecv{false};

    void release() { released = true; }
    void queue(const std::string& bytes) {
        std::lock_guard<std::mutex> lock(mutex);
        incoming += bytes;
    }
    std::vector<std::string> calls() {
        std::lock_guard<std::mutex> lock(mutex);
        return log;
    }
    int count(const std::string& call) {
        const std::vector<std::string> all = calls();
        return static_cast<int>(std::count(all.begin(), all.end(), call));
    }
    bool isOpen() { return open; }
    std::string sent() {
        std::lock_guard<std::mutex> lock(mutex);
        return outgoing;
    }

    bool connectSocket(std::string address) override {
        enter("connect " + address);
        insideConnect = true;
        bool result = behaviour == Connect::SUCCEED;
        if (behaviour == Connect::BLOCK) {
            pollUntil([this] { return released.load(); }, 20000);
            released = false;
            result = blockedResult;
        }
        open = result;
        insideConnect = false;
        return result;
    }
    int send(const char* buffer, int length) override {
        enter("send");
        if (!open) return -1;
        std::lock_guard<std::mutex> lock(mutex);
        outgoing.append(buffer, static_cast<size_t>(length));
        return length;
    }
    int recv(char* buffer, int size) override {
        enter("recv");
        insideRecv = true;
        if (recvWaitsForClose && open && queued() == 0) {
            pollUntil([this] { return !open.load(); });
            closedDuringRecv = !open;
        }
        int n = -1;
        if (open) {
            std::lock_guard<std::mutex> lock(mutex);
            n = std::min(size, static_cast<int>(incoming.size()));
            std::memcpy(buffer, incoming.data(), static_cast<size_t>(n));
            incoming.erase(0, static_cast<size_t>(n));
        }
        insideRecv = false;
        return n;
    }
    int getAvailableBytes() override {
        enter("available");
        return open ? queued() : 0;
    }
    void closeSocket() override {
        enter("close");
        open = false;
    }

private:
    void enter(const std::string& call) {
        if (onEnter) onEnter();
        std::lock_guard<std::mutex> lock(mutex);
        log.push_back(call);
    }
    int queued() {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<int>(incoming.size());
    }

    std::mutex mutex;
    std::vector<std::string> log;
    std::string incoming, outgoing;
    std::atomic<bool> open{false};
    std::atomic<bool> released{false};
};
