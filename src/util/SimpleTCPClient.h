// Keeps one IPv4 TCP connection to a device alive on a thread of its own:
// connects, reconnects, sends a keep-alive, sends queued buffers and collects
// received data. The owner's calls never wait on the network.
#pragma once

#include <pthread.h>

#include <list>
#include <string>

// One node of a chain of byte buffers.
class SimpleQueuedBuffer {
public:
    // Copies size bytes.
    SimpleQueuedBuffer(const unsigned char* bytes, unsigned int size, SimpleQueuedBuffer* next);
    // Allocates size bytes without filling them.
    SimpleQueuedBuffer(unsigned int size, SimpleQueuedBuffer* next);
    // Frees the bytes only, not the rest of the chain.
    ~SimpleQueuedBuffer();
    SimpleQueuedBuffer(const SimpleQueuedBuffer&) = delete;
    SimpleQueuedBuffer& operator=(const SimpleQueuedBuffer&) = delete;

    SimpleQueuedBuffer* getNext() const { return next; }

    unsigned char* data;
    unsigned int size;
    SimpleQueuedBuffer* next;
};

// Frees a whole chain, bytes and nodes, from this node to the end.
void deleteBufferQueue(SimpleQueuedBuffer* head);

// Told about every connect and disconnect, on the client's thread.
class ISimpleTCPCallback {
public:
    virtual ~ISimpleTCPCallback() = default;
    virtual void OnConnect() {}
    virtual void OnDisconnect() {}
};

class SimpleTCPClient {
public:
    // Starts the client thread; it stays idle until tryConnect.
    SimpleTCPClient();
    // Stops and joins the thread (never call it from a callback).
    ~SimpleTCPClient();
    SimpleTCPClient(const SimpleTCPClient&) = delete;
    SimpleTCPClient& operator=(const SimpleTCPClient&) = delete;

    // Connects to an IPv4 address (times in seconds; a receive time-out of 0
    // never drops a silent connection). A standing connection stays up; the
    // values apply to the next attempt.
    void tryConnect(const std::string& host, int port, float connectTimeout, float reconnectDelay,
                    float receiveTimeout);
    // Sent whenever more than interval seconds passed since the last one;
    // null or length 0 switches it off.
    void setKeepAlive(const unsigned char* message, unsigned int length, float interval);
    bool isConnected();
    // Queues a copy while connected and fewer than 100 buffers wait, or always
    // with force (sent after the next connect). With waitTime above 0.1 s waits
    // up to that long for the thread to take the queue. True when queued.
    bool send(const unsigned char* data, unsigned int size, bool force, float waitTime);
    // The received buffers in arrival order (null when none); the caller frees
    // the chain with deleteBufferQueue.
    SimpleQueuedBuffer* recv();
    // Adding one again moves it to the end. Callbacks run on the client thread
    // without the client's lock held, so they may call the client.
    void addCallback(ISimpleTCPCallback* callback);
    void removeCallback(ISimpleTCPCallback* callback);

private:
    static void* threadEntry(void* client);
    void run();

    // A chain with its last node, so buffers keep their order.
    struct Chain {
        SimpleQueuedBuffer* head = nullptr;
        SimpleQueuedBuffer* tail = nullptr;
        int count = 0;
        void append(SimpleQueuedBuffer* buffer);
        SimpleQueuedBuffer* takeFront();
        SimpleQueuedBuffer* takeAll();
    };

    pthread_t thread;
    bool threadStarted = false;
    pthread_mutex_t mutex;
    std::list<ISimpleTCPCallback*> callbacks;
    bool callbacksChanged = false;
    std::string host;
    int port = 0;
    float connectTimeout = 0.0f;
    float reconnectDelay = 0.0f;
    float receiveTimeout = 0.0f;
    bool connectRequested = false;
    unsigned char* keepAlive = nullptr;
    unsigned int keepAliveLength = 0;
    float keepAliveInterval = 0.0f;
    bool keepAliveChanged = false;
    bool exitRequested = false;
    Chain sendQueue;
    Chain receivedQueue;
    int state = 0;
};
