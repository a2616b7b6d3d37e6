#include "online/rpc/NonceChallenge.h"

#include "online/rpc/IRPC.h"
#include "online/rpc/IRPCValue.h"
#include "util/sha2.h"

#include <mutex>
#include <vector>

namespace {

std::mutex handshakeMutex;

std::string& handshakeText() {
    static std::string text;
    return text;
}

}  // namespace

void getNonce(IRPC* rpc, IRemoteProcedureCaller* caller, unsigned int callerId) {
    rpc->callRemoteProcedure("getNonce", std::vector<IRPCValue*>(), caller, callerId, true);
}

void setNonceHandshakeText(const std::string& text) {
    std::lock_guard<std::mutex> lock(handshakeMutex);
    handshakeText() = text;
}

std::string solveNonceChallenge(const std::string& nonce) {
    std::string message;
    {
        std::lock_guard<std::mutex> lock(handshakeMutex);
        message = nonce + handshakeText();
    }
    return sha256(message);
}
