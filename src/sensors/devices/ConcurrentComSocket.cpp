#include "sensors/devices/ConcurrentComSocket.h"

#include "util/Threading.h"
#include "util/timing.h"

ConcurrentComSocket::ConcurrentComSocket(IComSocket* wrapped) : wrapped(wrapped) {
    threadStarted = createThread(thread, &ConcurrentComSocket::SocketMain, this, true, 0);
}

ConcurrentComSocket::~ConcurrentComSocket() {
    {
        std::lock_guard<std::mutex> lock(stateLock);
        stop = true;
    }
    if (threadStarted)
        pthread_join(thread, nullptr);
    else
        wrapped->closeSocket();  // what the thread would have done on its way out
}

void* ConcurrentComSocket::SocketMain(void* self) {
    static_cast<ConcurrentComSocket*>(self)->run();
    return nullptr;
}

void ConcurrentComSocket::run() {
    for (;;) {
        delay(1);
        bool stopping, closing, attempt;
        std::string address;
        {
            std::lock_guard<std::mutex> lock(stateLock);
            stopping = stop;
            closing = closeRequested;
            closeRequested = false;
            attempt = state == TRYING;
            if (attempt) address = pendingAddress;
        }
        if (closing) wrapped->closeSocket();
        if (attempt) {
            // Every attempt starts from a closed socket, so a request while
            // connected reconnects.
            wrapped->closeSocket();
            const bool connected = wrapped->connectSocket(address);
            std::lock_guard<std::mutex> lock(stateLock);
            state = connected ? ESTABLISHED : NOT_CONNECTED;
        }
        // Sampled before the pass's work: a stop that arrives during an
        // attempt waits for the attempt.
        if (stopping) break;
    }
    wrapped->closeSocket();
}

int ConcurrentComSocket::request(const std::string& address) {
    std::lock_guard<std::mutex> lock(stateLock);
    switch (state) {
    case ESTABLISHED:
        state = CONNECTED;
        return ESTABLISHED;
    case TRYING:
        return TRYING;
    default:
        pendingAddress = address;
        state = TRYING;
        return TRYING;
    }
}

int ConcurrentComSocket::tryConnectSocket(const std::string& address) { return request(address); }

int ConcurrentComSocket::getCurrentState() {
    std::lock_guard<std::mutex> lock(stateLock);
    return state;
}

bool ConcurrentComSocket::connectSocket(std::string address) {
    request(address);
    int now;
    while ((now = getCurrentState()) == TRYING) delay(100);
    return now != NOT_CONNECTED;
}

bool ConcurrentComSocket::isConnected() { return getCurrentState() == CONNECTED; }

int ConcurrentComSocket::send(const char* buffer, int length) {
    if (!isConnected()) return 0;
    std::lock_guard<std::mutex> lock(ioLock);
    return wrapped->send(buffer, length);
}

int ConcurrentComSocket::recv(char* buffer, int size) {
    if (!isConnected()) return 0;
    std::lock_guard<std::mutex> lock(ioLock);
    return wrapped->recv(buffer, size);
}

int ConcurrentComSocket::getAvailableBytes() {
    if (!isConnected()) return 0;
    std::lock_guard<std::mutex> lock(ioLock);
    return wrapped->getAvailableBytes();
}

void ConcurrentComSocket::closeSocket() {
    std::lock_guard<std::mutex> lock(stateLock);
    closeRequested = true;
}
