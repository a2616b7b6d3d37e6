// JSON-RPC 2.0 over one long-lived TCP connection, in both directions: calls
// and notifications go out and their replies come back to their callers, and
// calls from the peer are answered by registered receivers. A thread of the
// client's own connects, writes, polls, frames messages and sends the
// keep-alive; callers and receivers are only ever called from update, on the
// thread that owns the client.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "online/rpc/IRPCClient.h"

class IRPCValue;
class JSONStreamFramer;

class JSONRPC2Client : public IRPCClient {
public:
    enum State : uint32_t { IDLE = 0, CONNECTING = 1, CONNECTED = 2, FAILED = 3 };
    static constexpr uint32_t kNoPing = 0xFFFFFFFFu;
    static constexpr int kConnectionLostCode = -32603;

    // Seconds on a steady clock; read on the client's thread too.
    using Clock = std::function<double()>;

    // escapeControls goes to every text the client writes. An empty clock is
    // the program clock (getSecs).
    explicit JSONRPC2Client(bool escapeControls, Clock clock = Clock());
    // Pending callers hear nothing more; the thread is stopped and joined
    // even when its peer has stopped reading.
    ~JSONRPC2Client() override;
    JSONRPC2Client(const JSONRPC2Client&) = delete;
    JSONRPC2Client& operator=(const JSONRPC2Client&) = delete;

    // Disconnects, then starts the thread, which connects to the address.
    // A ping interval of kNoPing sends no keep-alive; the receive time-out
    // always ends a silent connection. False when no thread was started.
    bool connect(const IIPAddress& address, uint32_t pingIntervalMs, uint32_t receiveTimeoutMs,
                 uint32_t connectTimeoutMs, IMetaProtocolHandler* hook) override;
    // The same over a socket that is already connected (the client owns it
    // from now on). Note the order: receive time-out first.
    bool useSocket(ISocket* socket, uint32_t receiveTimeoutMs, uint32_t pingIntervalMs);

    // As of the last update.
    uint32_t getState() const override { return stateCopy; }
    bool isConnected() const override { return stateCopy == CONNECTING || stateCopy == CONNECTED; }
    double getLastReceiveTime() const override { return lastReceiveCopy; }

    // Stops and joins the thread (which writes what it took before); texts
    // not yet written are dropped and callers still waiting get the error
    // kConnectionLostCode once.
    void disconnect() override;
    // Returns once the thread has written every text handed to it; at once
    // when no thread runs.
    void flush() override;

    bool callRemoteProcedure(const std::string& method, const std::vector<IRPCValue*>& params,
                             IRemoteProcedureCaller* caller, unsigned int callerId, bool deleteParams) override;
    void registerCallReceiver(const std::string& name, IRemoteProcedureCallReceiver* receiver) override;
    void unregisterCallReceiver(const std::string& name, IRemoteProcedureCallReceiver* receiver) override;
    void removeProcedureCaller(IRemoteProcedureCaller* caller) override;
    // Hands queued texts to the thread and every message received since the
    // last update to its caller or receiver. When the thread has ended it is
    // joined, texts it did not write are dropped and the callers still
    // waiting get kConnectionLostCode once.
    void update() override;

    // One received message, as update hands it on (takes ownership).
    void handleEntity(IRPCValue* value);

private:
    struct Pending {
        IRemoteProcedureCaller* caller;  // null once removed: the id waits for its late reply
        unsigned int callerId;
    };

    static void* threadEntry(void* self);
    void clientMain();
    bool startThread();
    void joinThread();
    void stopThread(bool cutConnection);
    void failPending();
    void releaseId(uint32_t id);
    void queueText(std::string text) { outgoing.push_back(std::move(text)); }
    void handleCall(class ObjectValue* message);
    void handleReply(class ObjectValue* message, IRPCValue* result);
    void invalid(const IRPCValue& value);

    const bool escapeControls;
    const Clock clock;

    // Main thread only.
    uint32_t stateCopy = IDLE;
    double lastReceiveCopy = 0;
    std::list<std::string> outgoing;
    std::list<IRPCValue*> incoming;
    std::map<uint32_t, Pending> pending;
    uint32_t idCounter = 1;
    std::list<uint32_t> reusableIds;
    std::map<std::string, IRemoteProcedureCallReceiver*> receivers;
    pthread_t thread{};
    bool threadStarted = false;  // started and not yet joined

    // Guarded by mutex.
    std::mutex mutex;
    bool sending = false;
    double lastReceive = 0;
    uint32_t state = IDLE;
    bool stopRequest = false;
    bool finished = false;
    std::list<std::string> toThread;
    std::list<IRPCValue*> fromThread;
    int liveHandle = -1;  // the connection's descriptor while the thread may write to it

    // Set before the thread starts, then the thread's.
    IMetaProtocolHandler* hook = nullptr;
    IIPAddress* address = nullptr;
    ISocket* socket = nullptr;
    uint32_t pingIntervalMs = kNoPing;
    uint32_t receiveTimeoutMs = 0;
    uint32_t connectTimeoutMs = 0;

    // Thread only.
    JSONStreamFramer* framer;
};
