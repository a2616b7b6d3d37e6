#include "online/rpc/JSONRPCMessages.h"

#include "online/rpc/IRPCValue.h"
#include "online/rpc/JSONWriter.h"

void appendJSONRPCRequest(std::string& out, const std::string& method, const std::vector<IRPCValue*>& params,
                          const uint32_t* id, bool escapeControls) {
    out += "{\"jsonrpc\": \"2.0\", \"method\": ";
    appendQuotedJSONString(out, method, escapeControls);
    out += ", \"params\": ";
    appendJSONArray(out, params, escapeControls);
    if (id) {
        out += ", \"id\": ";
        out += std::to_string(*id);
    }
    out += "}\n";
}

std::string makeJSONRPCRequest(const std::string& method, const std::vector<IRPCValue*>& params,
                               const uint32_t* id, bool escapeControls) {
    std::string out;
    appendJSONRPCRequest(out, method, params, id, escapeControls);
    return out;
}

std::string convertRPCValueToJSONResult(const IRPCValue& value, uint32_t id, bool escapeControls) {
    std::string out = "{\"jsonrpc\": \"2.0\", \"result\": ";
    appendRPCValueAsJSON(out, value, escapeControls);
    out += ", \"id\": ";
    out += std::to_string(id);
    out += "}\n";
    return out;
}
