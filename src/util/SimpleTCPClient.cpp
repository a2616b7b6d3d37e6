#include "util/SimpleTCPClient.h"

#include "util/IPAddress.h"
#include "util/TCPSocket.h"
#include "util/timing.h"

#include <cstring>
#include <iostream>
#include <vector>

namespace {

enum ClientState { kIdle = 0, kConnecting = 1, kConnected = 2, kWaitingToReconnect = 3 };

// Buffers held on each side of the hand-over at most.
constexpr int kMaxQueued = 100;
constexpr unsigned int kReceiveBufferSize = 65536;
// After this many failed connects in a row the socket is replaced.
constexpr int kFailuresBeforeFreshSocket = 6;

unsigned int toMilliseconds(float seconds) {
    if (!(seconds > 0.0f)) return 0;
    if (seconds >= 4294967.0f) return 4294967295u;
    return static_cast<unsigned int>(seconds * 1000.0f);
}

class MutexLock {
public:
    explicit MutexLock(pthread_mutex_t& m) : mutex(m) { pthread_mutex_lock(&mutex); }
    ~MutexLock() { pthread_mutex_unlock(&mutex); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    pthread_mutex_t& mutex;
};

} // namespace

SimpleQueuedBuffer::SimpleQueuedBuffer(const unsigned char* bytes, unsigned int size, SimpleQueuedBuffer* next)
    : data(new unsigned char[size]), size(size), next(next) {
    if (size > 0) std::memcpy(data, bytes, size);
}

SimpleQueuedBuffer::SimpleQueuedBuffer(unsigned int size, SimpleQueuedBuffer* next)
    : data(new unsigned char[size]), size(size), next(next) {}

SimpleQueuedBuffer::~SimpleQueuedBuffer() {
    delete[] data;
}

void deleteBufferQueue(SimpleQueuedBuffer* head) {
    while (head) {
        SimpleQueuedBuffer* next = head->getNext();
        delete head;
        head = next;
    }
}

void SimpleTCPClient::Chain::append(SimpleQueuedBuffer* buffer) {
    buffer->next = nullptr;
    if (tail)
        tail->next = buffer;
    else
        head = buffer;
    tail = buffer;
    ++count;
}

SimpleQueuedBuffer* SimpleTCPClient::Chain::takeFront() {
    SimpleQueuedBuffer* front = head;
    if (!front) return nullptr;
    head = front->next;
    if (!head) tail = nullptr;
    front->next = nullptr;
    --count;
    return front;
}

SimpleQueuedBuffer* SimpleTCPClient::Chain::takeAll() {
    SimpleQueuedBuffer* all = head;
    head = tail = nullptr;
    count = 0;
    return all;
}

SimpleTCPClient::SimpleTCPClient() {
    pthread_mutex_init(&mutex, nullptr);
    const int error = pthread_create(&thread, nullptr, &SimpleTCPClient::threadEntry, this);
    threadStarted = error == 0;
    if (!threadStarted)
        std::cerr << "SimpleTCPClient: the connection thread could not be started: " << std::strerror(error)
                  << std::endl;
}

SimpleTCPClient::~SimpleTCPClient() {
    pthread_mutex_lock(&mutex);
    exitRequested = true;
    pthread_mutex_unlock(&mutex);
    if (threadStarted) pthread_join(thread, nullptr);
    pthread_mutex_destroy(&mutex);
    deleteBufferQueue(sendQueue.takeAll());
    deleteBufferQueue(receivedQueue.takeAll());
    delete[] keepAlive;
}

void SimpleTCPClient::tryConnect(const std::string& newHost, int newPort, float newConnectTimeout,
                                 float newReconnectDelay, float newReceiveTimeout) {
    MutexLock lock(mutex);
    host = newHost;
    port = newPort;
    connectTimeout = newConnectTimeout;
    reconnectDelay = newReconnectDelay;
    receiveTimeout = newReceiveTimeout;
    connectRequested = true;
}

void SimpleTCPClient::setKeepAlive(const unsigned char* message, unsigned int length, float interval) {
    MutexLock lock(mutex);
    keepAliveChanged = true;
    keepAliveInterval = interval;
    delete[] keepAlive;
    keepAlive = nullptr;
    keepAliveLength = 0;
    if (message && length > 0) {
        keepAlive = new unsigned char[length];
        std::memcpy(keepAlive, message, length);
        keepAliveLength = length;
    }
}

bool SimpleTCPClient::isConnected() {
    MutexLock lock(mutex);
    return state == kConnected;
}

bool SimpleTCPClient::send(const unsigned char* data, unsigned int size, bool force, float waitTime) {
    // Without a thread nothing would ever go out.
    if (!threadStarted || (!data && size > 0)) return false;
    MutexLock lock(mutex);
    if (!force && !(state == kConnected && sendQueue.count < kMaxQueued)) return false;
    sendQueue.append(new SimpleQueuedBuffer(data, size, nullptr));
    if (waitTime > 0.1f) {
        const double start = getSecs();
        while (sendQueue.head && getSecs() - start < waitTime) {
            pthread_mutex_unlock(&mutex);
            delay(2);
            pthread_mutex_lock(&mutex);
        }
    }
    return true;
}

SimpleQueuedBuffer* SimpleTCPClient::recv() {
    MutexLock lock(mutex);
    return receivedQueue.takeAll();
}

void SimpleTCPClient::addCallback(ISimpleTCPCallback* callback) {
    MutexLock lock(mutex);
    callbacks.remove(callback);
    callbacks.push_back(callback);
    callbacksChanged = true;
}

void SimpleTCPClient::removeCallback(ISimpleTCPCallback* callback) {
    MutexLock lock(mutex);
    for (auto it = callbacks.begin(); it != callbacks.end(); ++it) {
        if (*it == callback) {
            callbacks.erase(it);
            break;
        }
    }
    callbacksChanged = true;
}

void* SimpleTCPClient::threadEntry(void* client) {
    static_cast<SimpleTCPClient*>(client)->run();
    return nullptr;
}

void SimpleTCPClient::run() {
    IPv4TCPSocket* socket = new IPv4TCPSocket();
    unsigned char* buffer = new unsigned char[kReceiveBufferSize];
    // The thread's own copies, taken under the mutex at the start of a cycle.
    std::string myHost;
    int myPort = 0;
    float myConnectTimeout = 0.0f, myReconnectDelay = 0.0f, myReceiveTimeout = 0.0f;
    std::vector<unsigned char> myKeepAlive;
    float myKeepAliveInterval = 0.0f;
    std::list<ISimpleTCPCallback*> myCallbacks;
    int myState = kIdle;
    int failures = 0;
    double lastData = 0.0, lastKeepAlive = 0.0, lastAttempt = 0.0;
    Chain held;

    for (;;) {
        const double now = getSecs();
        pthread_mutex_lock(&mutex);
        if (exitRequested) {
            pthread_mutex_unlock(&mutex);
            break;
        }
        if (callbacksChanged) {
            myCallbacks = callbacks;
            callbacksChanged = false;
        }
        const bool requested = connectRequested;
        connectRequested = false;
        if (requested) {
            myHost = host;
            myPort = port;
            myConnectTimeout = connectTimeout;
            myReconnectDelay = reconnectDelay;
            myReceiveTimeout = receiveTimeout;
        }
        if (keepAliveChanged) {
            keepAliveChanged = false;
            myKeepAlive.assign(keepAlive, keepAlive + keepAliveLength);
            myKeepAliveInterval = keepAliveInterval;
        }

        if (myState == kConnected) {
            SimpleQueuedBuffer* outgoing = sendQueue.takeAll();
            pthread_mutex_unlock(&mutex);
            bool good = true;
            // In queue order; after a failure the rest would follow a gap, so it is dropped.
            // The queue goes first: what a callback queued at the connection (a
            // device's registration) must reach the peer before anything else.
            for (SimpleQueuedBuffer* b = outgoing; b && good; b = b->getNext())
                good = socket->send(b->data, b->size);
            deleteBufferQueue(outgoing);
            if (good && !myKeepAlive.empty() && now - lastKeepAlive > myKeepAliveInterval) {
                good = socket->send(myKeepAlive.data(), static_cast<unsigned int>(myKeepAlive.size()));
                lastKeepAlive = getSecs();
            }
            while (held.count < kMaxQueued) {
                const int count = socket->recv(buffer, kReceiveBufferSize);
                if (count <= 0) break;
                held.append(new SimpleQueuedBuffer(buffer, static_cast<unsigned int>(count), nullptr));
                lastData = now;
            }
            const bool silent = myReceiveTimeout != 0.0f && now - lastData > myReceiveTimeout;
            if (silent || !good) {
                std::cout << "Disconnected\n" << std::flush;
                delete socket;
                socket = new IPv4TCPSocket();
                for (ISimpleTCPCallback* callback : myCallbacks) callback->OnDisconnect();
                myState = kWaitingToReconnect;
                lastAttempt = now;
            }
        } else {
            pthread_mutex_unlock(&mutex);
            if (myState == kIdle) {
                if (requested) myState = kConnecting;
            } else if (myState == kConnecting) {
                bool connected = false;
                if (myPort >= 0 && myPort <= 65535) {
                    const IPv4Address address(myHost, static_cast<unsigned short>(myPort));
                    connected = socket->connect(address, toMilliseconds(myConnectTimeout));
                }
                lastAttempt = getSecs();
                if (connected) {
                    failures = 0;
                    // Counted from the end of the attempt: a slow connect must not
                    // use up the receive time-out.
                    lastData = lastAttempt;
                    std::cout << "Connected\n" << std::flush;
                    for (ISimpleTCPCallback* callback : myCallbacks) callback->OnConnect();
                    myState = kConnected;
                } else {
                    if (++failures >= kFailuresBeforeFreshSocket) {
                        delete socket;
                        socket = new IPv4TCPSocket();
                        failures = 0;
                    }
                    myState = kWaitingToReconnect;
                }
            } else if (myState == kWaitingToReconnect) {
                if (now - lastAttempt > myReconnectDelay || requested) myState = kConnecting;
            }
        }

        pthread_mutex_lock(&mutex);
        state = myState;
        while (held.head && receivedQueue.count < kMaxQueued) receivedQueue.append(held.takeFront());
        pthread_mutex_unlock(&mutex);
        delay(1);
    }
    delete socket;
    delete[] buffer;
    deleteBufferQueue(held.takeAll());
}
