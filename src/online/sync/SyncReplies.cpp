#include "online/sync/SyncReplies.h"

#include "online/rpc/IRPCValue.h"
#include "util/Base64.h"

namespace syncreply {

bool readNonce(const IRPCValue* result, std::string& nonce) {
    const auto* text = dynamic_cast<const StringValue*>(result);
    if (!text) return false;
    nonce = text->value;
    return true;
}

bool readUploadCode(const IRPCValue* result, long& code) {
    const auto* number = dynamic_cast<const LongValue*>(result);
    if (!number) return false;
    code = number->value;
    return true;
}

bool readDownload(const IRPCValue* result, long& code, std::string& payload) {
    payload.clear();
    const auto* object = dynamic_cast<const ObjectValue*>(result);
    if (!object) return false;
    const auto found = object->members.find("resultCode");
    if (found == object->members.end()) return false;
    const auto* number = dynamic_cast<const LongValue*>(found->second);
    if (!number) return false;
    code = number->value;
    if (code != kSuccess) return true;
    const auto content = object->members.find("content");
    if (content == object->members.end()) return false;
    const auto* text = dynamic_cast<const StringValue*>(content->second);
    return text && decodeBase64(text->value, payload);
}

}  // namespace syncreply
