// The account server's answers to the user-data requests, read without
// trusting them: a reply of another shape is refused, never half read.
#pragma once

#include <string>

class IRPCValue;

namespace syncreply {

// The result codes of "uploadUserData" and "downloadUserData".
enum Code : long { kSuccess = 0, kNoSuchData = 1, kWrongAccount = 3 };

// "getNonce": a string.
bool readNonce(const IRPCValue* result, std::string& nonce);
// "uploadUserData": an integer code.
bool readUploadCode(const IRPCValue* result, long& code);
// "downloadUserData": an object with an integer "resultCode" and, for success,
// a "content" string holding the packed payload in base64; payload receives
// the decoded bytes (empty for other codes). False when the reply has another
// shape or the content is not base64.
bool readDownload(const IRPCValue* result, long& code, std::string& payload);

}  // namespace syncreply
