// The JSON-RPC 2.0 texts the program sends: requests and notifications with
// positional parameters, and results to incoming calls. Each ends in a line
// feed, so that a body holds one message per line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IRPCValue;

// A request when id is set, a notification when it is null. The parameters
// are only read.
std::string makeJSONRPCRequest(const std::string& method, const std::vector<IRPCValue*>& params,
                               const uint32_t* id, bool escapeControls);

// The same text appended to out, for a body of several requests.
void appendJSONRPCRequest(std::string& out, const std::string& method, const std::vector<IRPCValue*>& params,
                          const uint32_t* id, bool escapeControls);

std::string convertRPCValueToJSONResult(const IRPCValue& value, uint32_t id, bool escapeControls);
