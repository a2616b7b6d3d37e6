// Cuts JSON messages out of a byte stream that arrives in pieces of any
// size: bytes between messages are skipped, braces and brackets are counted
// outside strings, and each byte of a message goes to the reader with the
// byte after it (held back until the next piece when it ends a piece).
#pragma once

#include <cstddef>
#include <list>
#include <string>

#include "online/rpc/JSONParser.h"

class IRPCValue;

class JSONStreamFramer {
public:
    enum class Result { OK, TOO_LARGE };

    // Messages nested deeper or longer than these end the stream: the reader
    // would refuse them anyway, and the bytes already buffered are bounded.
    explicit JSONStreamFramer(size_t maxDepth = JSONParser::kMaxDepth,
                              size_t maxMessageBytes = JSONParser::kMaxValueBytes);
    ~JSONStreamFramer();
    JSONStreamFramer(const JSONStreamFramer&) = delete;
    JSONStreamFramer& operator=(const JSONStreamFramer&) = delete;

    // Appends every complete message of the bytes to out (the caller owns
    // them). A message the reader refuses is dropped with one line on
    // standard error. TOO_LARGE (after a line on standard error): the stream
    // cannot be followed any further.
    Result feed(const char* bytes, size_t size, std::list<IRPCValue*>& out);

    // Forgets any partial message.
    void reset();

private:
    void examine(char c);
    Result checkLimits();
    // Feeds the held byte, which closed the message, and hands on its value.
    void finishMessage(std::list<IRPCValue*>& out);

    JSONParser parser;
    size_t maxDepth;
    size_t maxMessageBytes;
    bool inMessage = false;
    bool inString = false;
    bool escaped = false;
    long braces = 0;
    long brackets = 0;
    size_t messageBytes = 0;
    // The last examined byte, fed once its next byte is known (across pieces).
    bool holding = false;
    char held = 0;
};
