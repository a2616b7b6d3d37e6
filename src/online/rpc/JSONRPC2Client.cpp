#include "online/rpc/JSONRPC2Client.h"

#include <sys/socket.h>

#include <iostream>

#include "online/rpc/IRPCValue.h"
#include "online/rpc/IRemoteProcedureCaller.h"
#include "online/rpc/JSONRPCMessages.h"
#include "online/rpc/JSONStreamFramer.h"
#include "online/rpc/JSONWriter.h"
#include "util/ASocket.h"
#include "util/IPAddress.h"
#include "util/TCPSocket.h"
#include "util/Threading.h"
#include "util/ZSocket.h"
#include "util/timing.h"

namespace {

const char kPing[] = "{\"jsonrpc\": \"2.0\", \"method\": \"rc:ping\", \"params\": [], \"id\": 0}\n";
constexpr unsigned kZBufferBytes = 1048576;
constexpr unsigned kZLevel = 9;
constexpr unsigned kReceiveBytes = 4096;

void deleteValues(std::list<IRPCValue*>& values) {
    for (IRPCValue* value : values) delete value;
    values.clear();
}

} // namespace

IMetaProtocolHandler::~IMetaProtocolHandler() = default;

static_assert(sizeof(kPing) - 1 == 63, "the keep-alive text is 63 bytes");

JSONRPC2Client::JSONRPC2Client(bool escapeControls, Clock clock)
    : escapeControls(escapeControls), clock(clock ? std::move(clock) : Clock(getSecs)),
      framer(new JSONStreamFramer()) {}

JSONRPC2Client::~JSONRPC2Client() {
    pending.clear();
    receivers.clear();
    update();
    if (threadStarted) stopThread(true);
    delete framer;
    deleteValues(incoming);
    deleteValues(fromThread);
    delete address;
    delete socket;
}

bool JSONRPC2Client::startThread() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        state = CONNECTING;
        stopRequest = false;
        finished = false;
    }
    stateCopy = CONNECTING;
    threadStarted = createThread(thread, &JSONRPC2Client::threadEntry, this, true, 0);
    if (!threadStarted) {
        std::lock_guard<std::mutex> lock(mutex);
        state = IDLE;
        stateCopy = IDLE;
    }
    return threadStarted;
}

bool JSONRPC2Client::connect(const IIPAddress& target, uint32_t pingMs, uint32_t receiveMs, uint32_t connectMs,
                             IMetaProtocolHandler* handler) {
    disconnect();
    pingIntervalMs = pingMs;
    receiveTimeoutMs = receiveMs;
    connectTimeoutMs = connectMs;
    hook = handler;
    delete socket;
    socket = nullptr;
    delete address;
    address = target.createNewCopy();
    return startThread();
}

bool JSONRPC2Client::useSocket(ISocket* connected, uint32_t receiveMs, uint32_t pingMs) {
    disconnect();
    delete socket;
    socket = connected;
    receiveTimeoutMs = receiveMs;
    pingIntervalMs = pingMs;
    connectTimeoutMs = 0;
    delete address;
    address = nullptr;
    hook = nullptr;
    return startThread();
}

void JSONRPC2Client::joinThread() {
    pthread_join(thread, nullptr);
    threadStarted = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        finished = false;
        stateCopy = state;
        lastReceiveCopy = lastReceive;
        // Texts meant for the connection that ended go with it: their callers
        // are told below that it was lost, and their ids become free; written
        // on a later connection, the old answer would reach a new caller.
        toThread.clear();
    }
    outgoing.clear();
    failPending();
}

void JSONRPC2Client::stopThread(bool cutConnection) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopRequest = true;
        // A peer that stopped reading can hold the thread in a send for as
        // long as the system keeps retrying; shutting the connection down
        // ends that send at once. The thread clears the handle under this
        // lock before it closes the socket, so it is never a reused one.
        if (cutConnection && liveHandle >= 0) ::shutdown(liveHandle, SHUT_RDWR);
    }
    joinThread();
}

void JSONRPC2Client::disconnect() {
    update();
    // Also a thread that failed and has not been joined yet: it must be
    // joined before it can be started again or the client freed.
    if (threadStarted) stopThread(false);
}

void JSONRPC2Client::flush() {
    if (!threadStarted) return;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if ((!sending && toThread.empty()) || finished) return;
        }
        delay(10);
    }
}

void JSONRPC2Client::failPending() {
    // The connection that would have carried these replies is gone: each
    // waiting caller hears of it once, as of any transport failure.
    std::map<uint32_t, Pending> lost;
    lost.swap(pending);
    for (const auto& entry : lost) {
        releaseId(entry.first);
        if (entry.second.caller)
            entry.second.caller->OnProcedureError(kConnectionLostCode, "Connection lost.", nullptr,
                                                  entry.second.callerId);
    }
}

void JSONRPC2Client::releaseId(uint32_t id) { reusableIds.push_back(id); }

bool JSONRPC2Client::callRemoteProcedure(const std::string& method, const std::vector<IRPCValue*>& params,
                                         IRemoteProcedureCaller* caller, unsigned int callerId, bool deleteParams) {
    const bool connected = isConnected();
    if (!connected) {
        std::cout << "no connection: " << makeJSONRPCRequest(method, params, nullptr, escapeControls) << std::endl;
    } else if (!caller) {
        queueText(makeJSONRPCRequest(method, params, nullptr, escapeControls));
    } else {
        uint32_t id;
        if (!reusableIds.empty()) {
            id = reusableIds.back();
            reusableIds.pop_back();
        } else {
            id = ++idCounter;
        }
        pending[id] = Pending{caller, callerId};
        queueText(makeJSONRPCRequest(method, params, &id, escapeControls));
    }
    if (deleteParams)
        for (IRPCValue* value : params) delete value;
    return connected;
}

void JSONRPC2Client::registerCallReceiver(const std::string& name, IRemoteProcedureCallReceiver* receiver) {
    receivers[name] = receiver;
}

void JSONRPC2Client::unregisterCallReceiver(const std::string& name, IRemoteProcedureCallReceiver* receiver) {
    auto found = receivers.find(name);
    if (found != receivers.end() && (!receiver || found->second == receiver)) receivers.erase(found);
}

void JSONRPC2Client::removeProcedureCaller(IRemoteProcedureCaller* caller) {
    // The ids stay taken until their replies come (or the connection ends):
    // reused at once, a late reply would reach the next caller of that id.
    for (auto& entry : pending)
        if (entry.second.caller == caller) entry.second.caller = nullptr;
}

void JSONRPC2Client::update() {
    bool ended;
    {
        std::lock_guard<std::mutex> lock(mutex);
        stateCopy = state;
        lastReceiveCopy = lastReceive;
        toThread.splice(toThread.end(), outgoing);
        incoming.splice(incoming.end(), fromThread);
        ended = finished;
    }
    // Replies that arrived before the end are delivered before the callers
    // still waiting hear that the connection is gone.
    std::list<IRPCValue*> values;
    values.swap(incoming);
    for (IRPCValue* value : values) handleEntity(value);
    if (ended && threadStarted) joinThread();
}

void JSONRPC2Client::invalid(const IRPCValue& value) {
    std::cerr << "Error: Invalid / unsupported JSON-RPC: " << convertRPCValueToJSONString(value, true) << std::endl;
}

void JSONRPC2Client::handleEntity(IRPCValue* value) {
    if (!value) return;
    if (value->getType() == IRPCValue::ARRAY_TYPE) {
        ArrayValue* batch = static_cast<ArrayValue*>(value);
        std::vector<IRPCValue*> elements;
        elements.swap(batch->elements);
        delete batch;
        for (IRPCValue* element : elements) handleEntity(element);
        return;
    }
    if (value->getType() != IRPCValue::OBJECT_TYPE) {
        invalid(*value);
        delete value;
        return;
    }
    ObjectValue* message = static_cast<ObjectValue*>(value);
    auto* version = static_cast<StringValue*>(getObjectField(message, "jsonrpc", IRPCValue::STRING_TYPE));
    if (!version || version->value != "2.0") {
        invalid(*message);
    } else {
        IRPCValue* result = stealObjectField(message, "result");
        if (!result && !getObjectField(message, "error", IRPCValue::OBJECT_TYPE))
            handleCall(message);
        else
            handleReply(message, result);
    }
    delete message;
}

void JSONRPC2Client::handleCall(ObjectValue* message) {
    auto* method = static_cast<StringValue*>(getObjectField(message, "method", IRPCValue::STRING_TYPE));
    if (!method) {
        invalid(*message);
        return;
    }
    auto* id = static_cast<LongValue*>(getObjectField(message, "id", IRPCValue::LONG_TYPE));
    auto bound = receivers.find(method->value);
    if (bound == receivers.end()) {
        if (!id) {
            invalid(*message);
            return;
        }
        // The name is the peer's text: written raw it could break the
        // answer's JSON or smuggle members into it. The line feed ends the
        // answer as every other text does, for peers that read lines.
        queueText("{\"jsonrpc\": \"2.0\", \"error\": {\"code\":-32601, \"message\": \"Method not found\", \"data\": " +
                  escapeAndQuoteJSONString(method->value, escapeControls) + "}, \"id\": " +
                  std::to_string(static_cast<long long>(id->value)) + "}\n");
        return;
    }
    static const std::vector<IRPCValue*> none;
    auto* params = static_cast<ArrayValue*>(getObjectField(message, "params", IRPCValue::ARRAY_TYPE));
    IRPCValue* answer = bound->second->OnProcedureCall(method->value, params ? params->elements : none);
    if (id) {
        NULLValue null;
        queueText(convertRPCValueToJSONResult(answer ? *answer : null, static_cast<uint32_t>(id->value),
                                              escapeControls));
    }
    delete answer;
}

void JSONRPC2Client::handleReply(ObjectValue* message, IRPCValue* result) {
    auto* id = static_cast<LongValue*>(getObjectField(message, "id", IRPCValue::LONG_TYPE));
    auto* error = static_cast<ObjectValue*>(getObjectField(message, "error", IRPCValue::OBJECT_TYPE));
    auto putBack = [&] {
        if (result) message->members["result"] = result;
        result = nullptr;
    };
    if (!id) {
        putBack();
        invalid(*message);
        return;
    }
    const uint32_t jsonId = static_cast<uint32_t>(id->value);
    auto found = pending.find(jsonId);
    if (found == pending.end()) {
        if (jsonId != 0) std::cerr << "Error: No RPC caller with json id: " << jsonId << " found." << std::endl;
        delete result;
        return;
    }
    if (result && error) {
        putBack();
        invalid(*message);
        return;
    }
    const Pending entry = found->second;
    if (result) {
        pending.erase(found);
        releaseId(jsonId);
        if (entry.caller)
            entry.caller->OnProcedureResult(result, entry.callerId);
        else
            delete result;
        return;
    }
    auto* code = static_cast<LongValue*>(getObjectField(error, "code", IRPCValue::LONG_TYPE));
    auto* text = static_cast<StringValue*>(getObjectField(error, "message", IRPCValue::STRING_TYPE));
    if (!code || !text) {
        invalid(*message);
        return;
    }
    IRPCValue* data = stealObjectField(error, "data");
    pending.erase(found);
    releaseId(jsonId);
    if (entry.caller)
        entry.caller->OnProcedureError(static_cast<int>(code->value), text->value, data, entry.callerId);
    else
        delete data;
}

void* JSONRPC2Client::threadEntry(void* self) {
    static_cast<JSONRPC2Client*>(self)->clientMain();
    return nullptr;
}

void JSONRPC2Client::clientMain() {
    ISocket* plain = socket;
    bool usable = true;
    if (!plain) {
        std::list<IIPAddress*> addresses;
        if (address) addresses.push_back(address);
        plain = connectSocketForAddressList(addresses, connectTimeoutMs);
        socket = plain;
        usable = plain != nullptr;
    }
    if (usable && hook) {
        usable = hook->negotiate(socket);
        if (usable && hook->useCompression()) socket = new ZSocket(plain, kZBufferBytes, kZBufferBytes, kZLevel, true);
    }
    std::list<std::string> writing;
    std::list<IRPCValue*> parsed;
    if (!usable) {
        std::lock_guard<std::mutex> lock(mutex);
        state = FAILED;
    } else {
        auto* handled = dynamic_cast<ASocket*>(plain);
        const double receiveTimeout = receiveTimeoutMs / 1000.0;
        const double pingInterval = pingIntervalMs / 1000.0;
        double lastReceived = clock();
        double lastSend = lastReceived - receiveTimeout;
        {
            std::lock_guard<std::mutex> lock(mutex);
            state = CONNECTED;
            lastReceive = lastReceived;
            liveHandle = handled ? handled->getSocketHandle() : -1;
        }
        framer->reset();
        auto pingIfDue = [&](double now) {
            if (pingIntervalMs != kNoPing && now - lastSend > pingInterval) {
                socket->send(reinterpret_cast<const unsigned char*>(kPing), sizeof(kPing) - 1);
                lastSend = now;
            }
        };
        unsigned char buffer[kReceiveBytes];
        for (;;) {
            double now = clock();
            bool stopping;
            {
                std::lock_guard<std::mutex> lock(mutex);
                stopping = stopRequest;
                lastReceive = lastReceived;
                writing.splice(writing.end(), toThread);
                fromThread.splice(fromThread.end(), parsed);
                sending = !writing.empty();
            }
            if (!writing.empty()) {
                // One send for the pass: the same bytes in the same order, but
                // one system call (and one compressor flush) instead of one per
                // text, and no small segments for the peer's delayed ACK to hold.
                std::string bytes;
                for (const std::string& text : writing) bytes += text;
                writing.clear();
                socket->send(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
                std::lock_guard<std::mutex> lock(mutex);
                sending = false;
                lastSend = now;
            }
            int count = socket->recv(buffer, kReceiveBytes, false);
            const bool received = count > 0;
            bool broken = false;
            while (count > 0) {
                if (framer->feed(reinterpret_cast<const char*>(buffer), static_cast<size_t>(count), parsed) !=
                    JSONStreamFramer::Result::OK) {
                    broken = true;
                    break;
                }
                count = socket->recv(buffer, kReceiveBytes, false);
                lastReceived = clock();
                pingIfDue(lastReceived);
                std::lock_guard<std::mutex> lock(mutex);
                lastReceive = lastReceived;
            }
            if (broken) break;
            if (!received && now - lastReceived > receiveTimeout) {
                std::cout << "Ping Timeout: " << (now - lastReceived) << "s" << std::endl;
                pingIfDue(now);
                break;
            }
            pingIfDue(now);
            delay(1);
            if (stopping) break;
        }
    }
    std::cout << "JSONRPC2Client Thread exiting..." << std::endl;
    {
        std::lock_guard<std::mutex> lock(mutex);
        liveHandle = -1;
    }
    delete socket;
    socket = nullptr;
    delete address;
    address = nullptr;
    framer->reset();
    std::lock_guard<std::mutex> lock(mutex);
    // What arrived before the end still reaches its callers in update.
    fromThread.splice(fromThread.end(), parsed);
    toThread.clear();
    sending = false;
    finished = true;
    state = IDLE;
}
