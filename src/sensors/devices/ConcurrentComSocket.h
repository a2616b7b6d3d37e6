// Takes the slow, blocking part of a stream socket's life, connecting and
// closing, off the owner's thread: a connection thread of its own connects
// and closes the wrapped socket on request, while the owner polls the state
// and reads and writes through the wrapper without ever waiting for a
// connect. Reads and writes run on the owner's thread; the connection thread
// never reads.
#pragma once

#include <pthread.h>

#include <mutex>
#include <string>

#include "sensors/devices/IComSocket.h"

class ConcurrentComSocket : public IComSocket {
public:
    // The states that tryConnectSocket and getCurrentState report. Only in
    // CONNECTED do the data calls reach the wrapped socket; the others read
    // as a quiet link (0 bytes).
    enum State : int {
        NOT_CONNECTED = 0,  // initially, or the last attempt failed
        CONNECTED = 1,      // taken over by the owner
        ESTABLISHED = 2,    // the attempt succeeded, not yet taken over
        TRYING = 3,         // the connection thread works on a request
    };

    // The wrapped socket must outlive the wrapper: its owner deletes it after
    // the wrapper. Starts the connection thread.
    explicit ConcurrentComSocket(IComSocket* wrapped);
    // Joins the connection thread, which closes the wrapped socket as it ends;
    // waits for an attempt that is under way.
    ~ConcurrentComSocket() override;
    ConcurrentComSocket(const ConcurrentComSocket&) = delete;
    ConcurrentComSocket& operator=(const ConcurrentComSocket&) = delete;

    // Never blocks. NOT_CONNECTED or CONNECTED: accepts the address and starts
    // an attempt (TRYING); ESTABLISHED: the owner takes the connection over
    // (returns ESTABLISHED, the state becomes CONNECTED); TRYING: returns
    // TRYING and drops the address, the running attempt keeps its own.
    int tryConnectSocket(const std::string& address);
    int getCurrentState();

    // The same request as tryConnectSocket, then waits until the attempt has
    // ended; true unless it failed. A first success leaves ESTABLISHED: data
    // flows after the next connect call.
    bool connectSocket(std::string address) override;
    int send(const char* buffer, int length) override;
    int recv(char* buffer, int size) override;
    int getAvailableBytes() override;
    // Asks the connection thread to close the wrapped socket and returns at
    // once. The state stays; the owner reconnects with tryConnectSocket.
    void closeSocket() override;

private:
    static void* SocketMain(void* self);
    void run();
    // The transition of a connect request, under the state lock.
    int request(const std::string& address);
    bool isConnected();

    pthread_t thread{};
    bool threadStarted = false;
    // Guards the four fields below; never held during a call into the wrapped socket.
    std::mutex stateLock;
    int state = NOT_CONNECTED;
    bool stop = false;
    bool closeRequested = false;
    std::string pendingAddress;
    // Serialises the data calls on the wrapped socket; never held with the state lock.
    std::mutex ioLock;
    IComSocket* wrapped;
};
