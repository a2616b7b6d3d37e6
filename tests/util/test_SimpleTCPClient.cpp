#include "util/SimpleTCPClient.h"

#include "SocketTestSupport.h"
#include "ThreadTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using sockettest::bytes;

namespace {

// A loopback TCP server on its own thread: records what arrives and, as an
// echo server, sends it back. Stop and start again to play a device restart.
class TestServer {
public:
    explicit TestServer(bool echo) : echo(echo) { start(0); }
    ~TestServer() { stop(); }

    void start(unsigned short wanted) {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(wanted);
        EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(listen(listener, 8), 0);
        port = sockettest::localPort(listener);
        running = true;
        worker = std::thread([this] { serve(); });
    }

    void stop() {
        if (!worker.joinable()) return;
        running = false;
        worker.join();
        close(listener);
    }

    std::string received() {
        std::lock_guard<std::mutex> lock(mutex);
        return data;
    }
    int connections() const { return accepted.load(); }

    unsigned short port = 0;

private:
    struct Peer {
        int fd;
        std::string pending;
    };

    void serve() {
        std::vector<Peer> peers;
        char buffer[65536];
        while (running) {
            std::vector<pollfd> entries{{listener, POLLIN, 0}};
            for (const Peer& peer : peers)
                entries.push_back({peer.fd, static_cast<short>(POLLIN | (peer.pending.empty() ? 0 : POLLOUT)), 0});
            if (poll(entries.data(), entries.size(), 5) <= 0) continue;
            if (entries[0].revents & POLLIN) {
                const int fd = accept(listener, nullptr, nullptr);
                if (fd >= 0) {
                    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
                    peers.push_back({fd, ""});
                    ++accepted;
                }
            }
            for (size_t i = 0; i < peers.size(); ++i) {
                Peer& peer = peers[i];
                const short events = entries.size() > i + 1 ? entries[i + 1].revents : 0;
                bool closed = false;
                if (events & (POLLIN | POLLHUP | POLLERR)) {
                    const ssize_t count = ::recv(peer.fd, buffer, sizeof(buffer), MSG_DONTWAIT);
                    if (count > 0) {
                        std::lock_guard<std::mutex> lock(mutex);
                        data.append(buffer, static_cast<size_t>(count));
                        if (echo) peer.pending.append(buffer, static_cast<size_t>(count));
                    } else if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                        closed = true;
                    }
                }
                if (!closed && !peer.pending.empty()) {
                    const ssize_t count = ::send(peer.fd, peer.pending.data(), peer.pending.size(),
                                                 MSG_DONTWAIT | MSG_NOSIGNAL);
                    if (count > 0) peer.pending.erase(0, static_cast<size_t>(count));
                }
                if (closed) {
                    close(peer.fd);
                    peers.erase(peers.begin() + static_cast<long>(i));
                    entries.erase(entries.begin() + static_cast<long>(i) + 1);
                    --i;
                }
            }
        }
        for (const Peer& peer : peers) close(peer.fd);
    }

    const bool echo;
    int listener = -1;
    std::atomic<bool> running{false};
    std::atomic<int> accepted{0};
    std::thread worker;
    std::mutex mutex;
    std::string data;
};

// Records the events and the threads they arrive on.
class RecordingCallback : public ISimpleTCPCallback {
public:
    RecordingCallback(const char* name, std::string* log, std::mutex* logMutex)
        : name(name), log(log), logMutex(logMutex) {}
    void OnConnect() override {
        ++connects;
        note("+");
    }
    void OnDisconnect() override {
        ++disconnects;
        note("-");
    }
    std::atomic<int> connects{0};
    std::atomic<int> disconnects{0};
    std::atomic<bool> ranOnCallerThread{false};
    std::thread::id callerThread = std::this_thread::get_id();

private:
    void note(const char* sign) {
        if (std::this_thread::get_id() == callerThread) ranOnCallerThread = true;
        std::lock_guard<std::mutex> lock(*logMutex);
        *log += sign;
        *log += name;
    }
    const char* name;
    std::string* log;
    std::mutex* logMutex;
};

// Collects what the client hands over, in the order handed over.
std::string collect(SimpleTCPClient& client) {
    std::string out;
    SimpleQueuedBuffer* chain = client.recv();
    for (SimpleQueuedBuffer* b = chain; b; b = b->getNext())
        out.append(reinterpret_cast<char*>(b->data), b->size);
    deleteBufferQueue(chain);
    return out;
}

} // namespace

TEST(SimpleQueuedBufferTest, ChainsCopyAndFree) {
    SimpleQueuedBuffer* tail = new SimpleQueuedBuffer(bytes("tail"), 4, nullptr);
    SimpleQueuedBuffer* head = new SimpleQueuedBuffer(3, tail);
    EXPECT_EQ(head->size, 3u);
    EXPECT_EQ(head->getNext(), tail);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(tail->data), 4), "tail");
    deleteBufferQueue(head);
    deleteBufferQueue(nullptr);
}

TEST(SimpleTCPClientTest, ForcedSendsWaitForTheFirstConnection) {
    TestServer server(false);
    SimpleTCPClient client;
    EXPECT_FALSE(client.isConnected());
    EXPECT_FALSE(client.send(bytes("dropped"), 7, false, 0.0f));
    EXPECT_TRUE(client.send(bytes("early;"), 6, true, 0.0f));
    EXPECT_TRUE(client.send(bytes("second;"), 7, true, 0.0f));
    client.tryConnect("127.0.0.1", server.port, 2.0f, 0.05f, 0.0f);
    ASSERT_TRUE(waitUntil([&] { return client.isConnected(); }));
    ASSERT_TRUE(waitUntil([&] { return server.received().size() >= 13; }));
    EXPECT_EQ(server.received(), "early;second;");
    EXPECT_TRUE(client.send(bytes("now;"), 4, false, 0.0f));
    ASSERT_TRUE(waitUntil([&] { return server.received().size() >= 17; }));
    EXPECT_EQ(server.received(), "early;second;now;");
}

TEST(SimpleTCPClientTest, ManySmallWritesRoundTripInOrder) {
    TestServer server(true);
    SimpleTCPClient client;
    client.tryConnect("127.0.0.1", server.port, 2.0f, 0.05f, 0.0f);
    ASSERT_TRUE(waitUntil([&] { return client.isConnected(); }));

    std::string expected, echoed;
    for (int i = 0; i < 3000; ++i) {
        const std::string message = "m" + std::to_string(i) + ";";
        expected += message;
        // A full queue refuses; the owner retries in a later frame.
        while (!client.send(bytes(message), static_cast<unsigned int>(message.size()), false, 0.0f)) {
            echoed += collect(client);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Collect only now and then, so several cycles' buffers pile up.
        if (i % 97 == 0) echoed += collect(client);
    }
    ASSERT_TRUE(waitUntil([&] {
        echoed += collect(client);
        return echoed.size() >= expected.size();
    }));
    EXPECT_EQ(server.received(), expected) << "sent in the order queued";
    EXPECT_EQ(echoed, expected) << "handed over in the order received";
}

TEST(SimpleTCPClientTest, WaitingSendReturnsOnceTheThreadTookTheQueue) {
    TestServer server(false);
    SimpleTCPClient client;
    client.tryConnect("127.0.0.1", server.port, 2.0f, 0.05f, 0.0f);
    ASSERT_TRUE(waitUntil([&] { return client.isConnected(); }));
    EXPECT_TRUE(client.send(bytes("waited"), 6, false, 30.0f));
    EXPECT_TRUE(waitUntil([&] { return server.received() == "waited"; }));
}

TEST(SimpleTCPClientTest, KeepAliveGoesOutRepeatedlyAndCanBeChanged) {
    TestServer server(false);
    SimpleTCPClient client;
    client.setKeepAlive(bytes("KA;"), 3, 0.01f);
    client.tryConnect("127.0.0.1", server.port, 2.0f, 0.05f, 0.0f);
    ASSERT_TRUE(waitUntil([&] { return server.received().size() >= 9; }));
    const std::string first = server.received();
    EXPECT_EQ(first.substr(0, 9), "KA;KA;KA;");

    // Interval 0: one in every cycle.
    client.setKeepAlive(bytes("Z"), 1, 0.0f);
    ASSERT_TRUE(waitUntil([&] { return server.received().find("ZZZZZ") != std::string::npos; }));
    client.setKeepAlive(nullptr, 0, 0.0f);
    EXPECT_TRUE(client.isConnected());
}

// A device that expects its registration first sees it before the first keep-alive.
TEST(SimpleTCPClientTest, WhatACallbackQueuesAtTheConnectionGoesOutBeforeTheKeepAlive) {
    class Registering : public ISimpleTCPCallback {
    public:
        explicit Registering(SimpleTCPClient& client) : client(client) {}
        void OnConnect() override { client.send(bytes("REG;"), 4, true, 0.0f); }
        SimpleTCPClient& client;
    };
    TestServer server(false);
    SimpleTCPClient client;
    Registering registering(client);
    client.addCallback(&registering);
    client.setKeepAlive(bytes("KA;"), 3, 1.0f);
    client.tryConnect("127.0.0.1", server.port, 2.0f, 0.05f, 0.0f);
    ASSERT_TRUE(waitUntil([&] { return server.received().size() >= 7; }));
    EXPECT_EQ(server.received().substr(0, 7), "REG;KA;");
    client.removeCallback(&registering);
}

TEST(SimpleTCPClientTest, ReconnectsAfterTheServerRestarts) {
    std::string log;
    std::mutex logMutex;
    RecordingCallback callback("c", &log, &logMutex);
    TestServer server(true);
    SimpleTCPClient client;
    client.addCallback(&callback);
    // The keep-alive notices the lost peer.
    client.setKeepAlive(bytes("."), 1, 0.02f);
    client.tryConnect("127.0.0.1", server.port, 1.0f, 0.05f, 0.0f);
    ASSERT_TRUE(waitUntil([&] { return callback.connects == 1 && client.isConnected(); }));

    const unsigned short port = server.port;
    server.stop();
    ASSERT_TRUE(waitUntil([&] { return callback.disconnects == 1; }));
    EXPECT_TRUE(waitUntil([&] { return !client.isConnected(); }));

    server.start(port);
    ASSERT_TRUE(waitUntil([&] { return callback.connects == 2 && client.isConnected(); }));
    collect(client);
    ASSERT_TRUE(client.send(bytes("back"), 4, false, 0.0f));
    std::string echoed;
    EXPECT_TRUE(waitUntil([&] {
        echoed += collect(client);
        return echoed.find("back") != std::string::npos;
    }));
    EXPECT_FALSE(callback.ranOnCallerThread) << "events come from the client's thread";
    client.removeCallback(&callback);
}

TEST(SimpleTCPClientTest, SilentPeerIsDroppedAfterTheReceiveTimeout) {
    std::string log;
    std::mutex logMutex;
    RecordingCallback callback("c", &log, &logMutex);
    TestServer server(false);
    SimpleTCPClient client;
    client.addCallback(&callback);
    client.tryConnect("127.0.0.1", server.port, 1.0f, 0.01f, 0.1f);
    ASSERT_TRUE(waitUntil([&] { return callback.disconnects >= 1; }));
    // It keeps reconnecting to the same device.
    EXPECT_TRUE(waitUntil([&] { return server.connections() >= 2 && callback.connects >= 2; }));
    client.removeCallback(&callback);
}

TEST(SimpleTCPClientTest, CallbacksMayUseTheClientAndKeepTheirOrder) {
    // A callback that registers with the device on every connect, as the
    // sensor box clients do: from the client's thread, without deadlock.
    class Registering : public ISimpleTCPCallback {
    public:
        explicit Registering(SimpleTCPClient& c) : client(c) {}
        void OnConnect() override { client.send(bytes("REGISTER;"), 9, true, 0.0f); }
        SimpleTCPClient& client;
    };
    std::string log;
    std::mutex logMutex;
    RecordingCallback a("A", &log, &logMutex), b("B", &log, &logMutex);
    TestServer server(false);
    SimpleTCPClient client;
    Registering registering(client);
    client.addCallback(&a);
    client.addCallback(&b);
    client.addCallback(&registering);
    client.addCallback(&a); // moves to the end, still called once
    client.tryConnect("127.0.0.1", server.port, 2.0f, 0.05f, 0.0f);
    ASSERT_TRUE(waitUntil([&] { return server.received() == "REGISTER;"; }));
    std::lock_guard<std::mutex> lock(logMutex);
    EXPECT_EQ(log, "+B+A");
    client.removeCallback(&a);
    client.removeCallback(&b);
    client.removeCallback(&registering);
}

TEST(SimpleTCPClientTest, UnreachableHostKeepsTryingWithoutConnecting) {
    const unsigned short closedPort = sockettest::freePort();
    std::string log;
    std::mutex logMutex;
    RecordingCallback callback("c", &log, &logMutex);
    SimpleTCPClient client;
    client.addCallback(&callback);
    client.tryConnect("127.0.0.1", closedPort, 0.5f, 0.001f, 0.0f);
    // More than six refused attempts: the socket is replaced on the way.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(client.isConnected());
    EXPECT_FALSE(client.send(bytes("x"), 1, false, 0.0f));

    // A device that appears later on that port is found.
    TestServer late(false);
    client.tryConnect("127.0.0.1", late.port, 0.5f, 0.001f, 0.0f);
    EXPECT_TRUE(waitUntil([&] { return callback.connects == 1; }));
    EXPECT_EQ(callback.disconnects, 0);
    client.removeCallback(&callback);
}
