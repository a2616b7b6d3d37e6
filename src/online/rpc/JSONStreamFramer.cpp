#include "online/rpc/JSONStreamFramer.h"

#include <cstdio>

#include "online/rpc/IRPCValue.h"

JSONStreamFramer::JSONStreamFramer(size_t maxDepth, size_t maxMessageBytes)
    : maxDepth(maxDepth), maxMessageBytes(maxMessageBytes) {}

JSONStreamFramer::~JSONStreamFramer() = default;

void JSONStreamFramer::reset() {
    parser.reset();
    inMessage = inString = escaped = holding = false;
    braces = brackets = 0;
    messageBytes = 0;
}

void JSONStreamFramer::examine(char c) {
    if (inString) {
        if (escaped)
            escaped = false;
        else if (c == '\\')
            escaped = true;
        else if (c == '"')
            inString = false;
        return;
    }
    switch (c) {
    case '{': ++braces; break;
    case '}': --braces; break;
    case '[': ++brackets; break;
    case ']': --brackets; break;
    case '"': inString = true; break;
    default: break;
    }
}

JSONStreamFramer::Result JSONStreamFramer::checkLimits() {
    if (++messageBytes > maxMessageBytes) {
        std::fprintf(stderr, "JSON message longer than %zu bytes: connection closed.\n", maxMessageBytes);
        reset();
        return Result::TOO_LARGE;
    }
    size_t depth = static_cast<size_t>(braces > 0 ? braces : 0) + static_cast<size_t>(brackets > 0 ? brackets : 0);
    if (depth > maxDepth) {
        std::fprintf(stderr, "JSON message nested deeper than %zu: connection closed.\n", maxDepth);
        reset();
        return Result::TOO_LARGE;
    }
    return Result::OK;
}

void JSONStreamFramer::finishMessage(std::list<IRPCValue*>& out) {
    if (parser.parse(held, '\0') == IJSONParser::COMPLETE) {
        out.push_back(parser.stealResult());
    } else {
        std::fprintf(stderr, "Error while parsing JSON.\n");
    }
    parser.reset();
    inMessage = holding = false;
    messageBytes = 0;
}

JSONStreamFramer::Result JSONStreamFramer::feed(const char* bytes, size_t size, std::list<IRPCValue*>& out) {
    for (size_t i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (!inMessage) {
            if (c != '{' && c != '[') continue;
            inMessage = true;
            inString = escaped = false;
            braces = c == '{' ? 1 : 0;
            brackets = c == '[' ? 1 : 0;
            messageBytes = 0;
        } else {
            // Each byte is examined when it becomes the held byte's next one,
            // before the held byte is fed.
            examine(c);
            parser.parse(held, c);
        }
        held = c;
        holding = true;
        if (checkLimits() != Result::OK) return Result::TOO_LARGE;
        // A closing byte without its opener can never balance again: the
        // message ends there (the reader refuses it), or the stream would
        // wait for a balance that never comes and lose every later message.
        if (!inString && ((braces == 0 && brackets == 0) || braces < 0 || brackets < 0)) finishMessage(out);
    }
    return Result::OK;
}
