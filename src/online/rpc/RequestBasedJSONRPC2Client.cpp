#include "online/rpc/RequestBasedJSONRPC2Client.h"

#include "online/rpc/IRPCValue.h"
#include "online/rpc/IRemoteProcedureCaller.h"
#include "online/rpc/IRequestSender.h"
#include "online/rpc/JSONParser.h"
#include "online/rpc/JSONRPCMessages.h"
#include "online/rpc/JSONWriter.h"
#include "util/Threading.h"
#include "util/timing.h"

#include <pthread.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <list>
#include <map>
#include <mutex>

namespace {

constexpr uint32_t kNotificationId = 0xFFFFFFFFu;
constexpr int kTransportErrorCode = -32603;

struct JSONRequest {
    std::string method;
    std::vector<IRPCValue*> params;
    uint32_t id = kNotificationId;
    bool deleteParams = false;

    void deleteParamValues() {
        for (IRPCValue* value : params) delete value;
        params.clear();
    }
};

// What the worker hands back: a reply object, or (reply null) the end of a
// batch with the ids it carried, so that callers left without a usable reply
// are told once.
struct WorkerOutput {
    IRPCValue* reply = nullptr;
    std::vector<uint32_t> batchIds;
};

struct CallerEntry {
    IRemoteProcedureCaller* caller;  // null once the caller was removed: the id waits for its reply
    unsigned int callerId;
};

void logReply(const char* what, const IRPCValue& reply) {
    std::fprintf(stderr, "%s%s\n", what, convertRPCValueToJSONString(reply, true).c_str());
}

}  // namespace

struct RequestBasedJSONRPC2ClientPrivate {
    pthread_t thread{};
    bool threadStarted = false;

    // Main thread only.
    uint32_t nextFreshId = 0;
    std::deque<uint32_t> freeIds;
    std::map<uint32_t, CallerEntry> callers;
    std::list<JSONRequest> pending;
    std::list<WorkerOutput> received;

    // Guarded by mutex; held only while lists are moved.
    std::mutex mutex;
    bool stop = false;
    std::list<JSONRequest> requestQueue;
    std::list<WorkerOutput> replyQueue;

    // Worker thread only.
    IRequestSender* sender;
    unsigned int attempts;

    RequestBasedJSONRPC2ClientPrivate(IRequestSender* sender, unsigned int attempts)
        : sender(sender), attempts(attempts) {}

    static void* threadWrapper(void* self) {
        static_cast<RequestBasedJSONRPC2ClientPrivate*>(self)->threadMain();
        return nullptr;
    }

    void threadMain();
    void sendBatch(std::list<JSONRequest>& batch, std::list<WorkerOutput>& out);
    void updateMainThread();
    void dispatch(IRPCValue* reply);
    void finishBatch(const std::vector<uint32_t>& ids);
    void release(uint32_t id);
    uint32_t takeId();
};

void RequestBasedJSONRPC2ClientPrivate::threadMain() {
    std::list<JSONRequest> batch;
    std::list<WorkerOutput> out;
    for (;;) {
        bool stopping;
        {
            std::lock_guard<std::mutex> lock(mutex);
            batch.splice(batch.end(), requestQueue);
            stopping = stop;
            replyQueue.splice(replyQueue.end(), out);
        }
        if (stopping) {
            for (JSONRequest& request : batch) request.deleteParamValues();
            return;
        }
        if (batch.empty()) {
            delay(5);
            continue;
        }
        sendBatch(batch, out);
        batch.clear();
    }
}

void RequestBasedJSONRPC2ClientPrivate::sendBatch(std::list<JSONRequest>& batch, std::list<WorkerOutput>& out) {
    std::string body;
    std::vector<uint32_t> ids;
    for (JSONRequest& request : batch) {
        const bool isCall = request.id != kNotificationId;
        appendJSONRPCRequest(body, request.method, request.params, isCall ? &request.id : nullptr, true);
        if (request.deleteParams) request.deleteParamValues();
        if (isCall) ids.push_back(request.id);
    }
    std::string replyText;
    unsigned int code = IRequestSender::SEND_FAILED;
    for (unsigned int attempt = 0; attempt < attempts; ++attempt) {
        code = sender->sendRequest(body, replyText);
        if (code != IRequestSender::SEND_FAILED) break;
    }
    if (code == IRequestSender::SUCCESS) {
        JSONParser parser;
        const size_t size = replyText.size();
        for (size_t i = 0; i < size; ++i) {
            const int status = parser.parse(replyText[i], replyText.c_str()[i + 1]);
            if (status == IJSONParser::COMPLETE) {
                out.push_back(WorkerOutput{parser.stealResult(), {}});
                parser.reset();
            } else if (status == IJSONParser::FAILED) {
                parser.reset();
            }
        }
    } else {
        const char* message = requestSenderErrorMessage[code <= 2 ? code : 1];
        for (uint32_t id : ids) {
            ObjectValue* reply = new ObjectValue();
            reply->members["jsonrpc"] = createRPCValue(std::string("2.0"));
            reply->members["id"] = new LongValue(static_cast<long>(id));
            ObjectValue* error = new ObjectValue();
            error->members["code"] = new LongValue(kTransportErrorCode);
            error->members["message"] = createRPCValue(std::string(message));
            reply->members["error"] = error;
            out.push_back(WorkerOutput{reply, {}});
        }
    }
    // Whatever the answer held, every call of the batch is settled by now.
    if (!ids.empty()) out.push_back(WorkerOutput{nullptr, std::move(ids)});
}

uint32_t RequestBasedJSONRPC2ClientPrivate::takeId() {
    if (!freeIds.empty()) {
        const uint32_t id = freeIds.front();
        freeIds.pop_front();
        return id;
    }
    // Ids in use are skipped; so is the notification mark.
    while (callers.count(nextFreshId) != 0 || nextFreshId == kNotificationId) ++nextFreshId;
    return nextFreshId++;
}

void RequestBasedJSONRPC2ClientPrivate::release(uint32_t id) {
    if (callers.erase(id) != 0) freeIds.push_back(id);
}

void RequestBasedJSONRPC2ClientPrivate::updateMainThread() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        requestQueue.splice(requestQueue.end(), pending);
        received.splice(received.end(), replyQueue);
    }
    // Each entry leaves the list before it is handled, so that an update
    // called from inside a callback only handles what is left.
    while (!received.empty()) {
        WorkerOutput output = std::move(received.front());
        received.pop_front();
        if (output.reply)
            dispatch(output.reply);
        else
            finishBatch(output.batchIds);
    }
}

void RequestBasedJSONRPC2ClientPrivate::dispatch(IRPCValue* reply) {
    if (reply->getType() != IRPCValue::OBJECT_TYPE) {
        logReply("Error: Unexpected return type: ", *reply);
        delete reply;
        return;
    }
    ObjectValue* object = static_cast<ObjectValue*>(reply);
    IRPCValue* jsonrpc = getObjectField(object, "jsonrpc", IRPCValue::STRING_TYPE);
    IRPCValue* idValue = getObjectField(object, "id", IRPCValue::LONG_TYPE);
    IRPCValue* resultValue = getObjectField(object, "result", IRPCValue::ANY_TYPE);
    ObjectValue* error = static_cast<ObjectValue*>(getObjectField(object, "error", IRPCValue::OBJECT_TYPE));
    const char* problem = nullptr;
    if (!resultValue && !error)
        problem = "Error: Missing result or error field: ";
    else if (!idValue)
        problem = "Error: Missing id field: ";
    else if (resultValue && error)
        problem = "Error: Invalid / unsupported JSON-RPC: ";
    else if (!jsonrpc || static_cast<StringValue*>(jsonrpc)->value != "2.0")
        problem = "Error: Not a JSON-RPC 2.0 reply: ";
    else if (error && (!getObjectField(error, "code", IRPCValue::LONG_TYPE) ||
                       !getObjectField(error, "message", IRPCValue::STRING_TYPE)))
        problem = "Error: Error reply without code or message: ";
    if (problem) {
        // The caller of a batch left without a usable reply hears of it at the batch's end.
        logReply(problem, *reply);
        delete reply;
        return;
    }
    const uint32_t id = static_cast<uint32_t>(static_cast<LongValue*>(idValue)->value);
    auto entry = callers.find(id);
    if (entry == callers.end()) {
        if (id != 0) std::fprintf(stderr, "Error: No RPC caller with json id: %u found.\n", id);
        delete reply;
        return;
    }
    const CallerEntry target = entry->second;
    if (resultValue) {
        IRPCValue* result = stealObjectField(object, "result");
        if (target.caller)
            target.caller->OnProcedureResult(result, target.callerId);
        else
            delete result;
    } else {
        const int code = static_cast<int>(static_cast<LongValue*>(getObjectField(error, "code", IRPCValue::LONG_TYPE))->value);
        const std::string message = static_cast<StringValue*>(getObjectField(error, "message", IRPCValue::STRING_TYPE))->value;
        IRPCValue* data = stealObjectField(error, "data");
        if (target.caller)
            target.caller->OnProcedureError(code, message, data, target.callerId);
        else
            delete data;
    }
    // After the callback, so that a call made inside it never gets this id;
    // a nested update may have released it already.
    release(id);
    delete reply;
}

void RequestBasedJSONRPC2ClientPrivate::finishBatch(const std::vector<uint32_t>& ids) {
    for (uint32_t id : ids) {
        auto entry = callers.find(id);
        if (entry == callers.end()) continue;
        const CallerEntry target = entry->second;
        if (target.caller)
            target.caller->OnProcedureError(kTransportErrorCode, requestSenderErrorMessage[IRequestSender::NOT_JSON],
                                            nullptr, target.callerId);
        release(id);
    }
}

RequestBasedJSONRPC2Client::RequestBasedJSONRPC2Client(IRequestSender* sender, unsigned int repetitions,
                                                       bool /*escapeControls*/)
    : d(std::make_unique<RequestBasedJSONRPC2ClientPrivate>(sender, repetitions + 1)) {
    d->threadStarted = createThread(d->thread, &RequestBasedJSONRPC2ClientPrivate::threadWrapper, d.get(), true, 0);
}

RequestBasedJSONRPC2Client::~RequestBasedJSONRPC2Client() {
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stop = true;
    }
    if (d->threadStarted) pthread_join(d->thread, nullptr);
    for (auto* outputs : {&d->replyQueue, &d->received})
        for (WorkerOutput& output : *outputs) delete output.reply;
    for (auto* requests : {&d->requestQueue, &d->pending})
        for (JSONRequest& request : *requests) request.deleteParamValues();
}

bool RequestBasedJSONRPC2Client::callRemoteProcedure(const std::string& method, const std::vector<IRPCValue*>& params,
                                                     IRemoteProcedureCaller* caller, unsigned int callerId,
                                                     bool deleteParams) {
    JSONRequest request;
    request.method = method;
    request.params = params;
    request.deleteParams = deleteParams;
    if (caller) {
        request.id = d->takeId();
        d->callers[request.id] = CallerEntry{caller, callerId};
    }
    d->pending.push_back(std::move(request));
    return true;
}

void RequestBasedJSONRPC2Client::registerCallReceiver(const std::string& name, IRemoteProcedureCallReceiver*) {
    std::fprintf(stderr, "Unable to receive calls with request based JSON-RPC: %s\n", name.c_str());
}

void RequestBasedJSONRPC2Client::unregisterCallReceiver(const std::string& name,
                                                        IRemoteProcedureCallReceiver* receiver) {
    registerCallReceiver(name, receiver);
}

void RequestBasedJSONRPC2Client::removeProcedureCaller(IRemoteProcedureCaller* caller) {
    // The ids stay taken until their replies arrive, so that a late reply
    // can never reach a later caller that was given the same id.
    for (auto& entry : d->callers)
        if (entry.second.caller == caller) entry.second.caller = nullptr;
}

void RequestBasedJSONRPC2Client::update() { d->updateMainThread(); }
