// libFuzzer target for the account server's answers to the sync window: the
// bytes are the JSON text of one result, read as the answer to "getNonce",
// "uploadUserData" and "downloadUserData". Beyond "no crash, no undefined
// behaviour": a download read as a success carries exactly the bytes whose
// base64 text the reply held, and any base64 text that decodes encodes back
// to itself (one text per byte string).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "online/rpc/IRPCValue.h"
#include "online/rpc/JSONParser.h"
#include "online/sync/SyncReplies.h"
#include "util/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string bytes;
    if (decodeBase64(text, bytes) && encodeBase64(bytes) != text) std::abort();

    JSONParser parser;
    if (parser.parse(text) != 0) return 0;
    std::unique_ptr<IRPCValue> result(parser.stealResult());
    std::string nonce;
    syncreply::readNonce(result.get(), nonce);
    long code = -1;
    syncreply::readUploadCode(result.get(), code);
    std::string payload = "x";
    if (syncreply::readDownload(result.get(), code, payload)) {
        if (code != syncreply::kSuccess) {
            if (!payload.empty()) std::abort();
        } else {
            const auto* object = static_cast<const ObjectValue*>(result.get());
            const auto* content = static_cast<const StringValue*>(object->members.at("content"));
            if (encodeBase64(payload) != content->value) std::abort();
        }
    }
    return 0;
}
