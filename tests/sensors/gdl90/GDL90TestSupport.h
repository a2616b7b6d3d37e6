// Helpers shared by the GDL90 tests: building messages and frames, feeding a
// parser, capturing diagnostics.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sensors/gdl90/GDL90FrameWriter.h"
#include "sensors/gdl90/GDL90Parser.h"
#include "sensors/gdl90/IGDL90Message.h"

using Bytes = std::vector<uint8_t>;

// The heartbeat and traffic report examples of the GDL 90 interface document
// (the traffic report: N825V, address AB4549).
inline Bytes heartbeat() { return {0x00, 0x81, 0x41, 0xDB, 0xD0, 0x08, 0x02}; }
const Bytes kTrafficN825V = {0x14, 0x00, 0xAB, 0x45, 0x49, 0x1F, 0xEF, 0x15, 0xA8, 0x89, 0x78, 0x0F, 0x09, 0xA9,
                             0x07, 0xB0, 0x01, 0x20, 0x01, 0x4E, 0x38, 0x32, 0x35, 0x56, 0x20, 0x20, 0x20, 0x00};

inline Bytes withId(Bytes message, uint8_t id) {
    message[0] = id;
    return message;
}

inline Bytes frameOf(const Bytes& message) {
    return createGDL90Message(message.data(), static_cast<uint32_t>(message.size()));
}

// The frame of a message with the check sequence 0000, as senders write it
// that compute none (or as damage leaves it).
inline Bytes unchecked(const Bytes& message) {
    Bytes frame{GDL90_FLAG};
    for (uint8_t b : message) {
        if (b == GDL90_FLAG || b == GDL90_ESCAPE) {
            frame.push_back(GDL90_ESCAPE);
            b ^= GDL90_ESCAPE_XOR;
        }
        frame.push_back(b);
    }
    frame.insert(frame.end(), {0x00, 0x00, GDL90_FLAG});
    return frame;
}

// Feeds every byte; the indices of the bytes for which parse returned true.
inline std::vector<size_t> feed(GDL90Parser& parser, const Bytes& stream) {
    std::vector<size_t> completed;
    for (size_t i = 0; i < stream.size(); ++i)
        if (parser.parse(stream[i])) completed.push_back(i);
    return completed;
}

// Frames the message, feeds it to the parser, checks that exactly its closing
// flag completed a frame, and returns the decoded message.
inline std::unique_ptr<IGDL90Message> decodeWith(GDL90Parser& parser, const Bytes& message) {
    const Bytes frame = frameOf(message);
    const std::vector<size_t> completed = feed(parser, frame);
    EXPECT_EQ(completed, std::vector<size_t>{frame.size() - 1});
    return std::unique_ptr<IGDL90Message>(parser.createParsedMessage());
}

inline std::unique_ptr<IGDL90Message> decode(const Bytes& message) {
    GDL90Parser parser;
    return decodeWith(parser, message);
}

// The decoded message as class T; fails the test (and gives null) when it is another class.
template <class T>
T* as(const std::unique_ptr<IGDL90Message>& message) {
    T* typed = dynamic_cast<T*>(message.get());
    EXPECT_NE(typed, nullptr) << "got type " << (message ? message->getType() : -1);
    return typed;
}

inline std::string capturedStdout(const std::function<void()>& action) {
    testing::internal::CaptureStdout();
    action();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

inline std::string capturedStderr(const std::function<void()>& action) {
    testing::internal::CaptureStderr();
    action();
    std::fflush(stderr);
    return testing::internal::GetCapturedStderr();
}

inline size_t countLines(const std::string& text, const std::string& prefix) {
    size_t count = 0, pos = 0;
    while ((pos = text.find(prefix, pos)) != std::string::npos) {
        ++count;
        pos += prefix.size();
    }
    return count;
}

// Writes values into a message at fixed offsets (growing it as needed).
struct MessageBuilder {
    Bytes bytes;
    explicit MessageBuilder(Bytes start, size_t length = 0) : bytes(std::move(start)) {
        if (bytes.size() < length) bytes.resize(length, 0);
    }
    MessageBuilder& at(size_t offset, const Bytes& values) {
        if (bytes.size() < offset + values.size()) bytes.resize(offset + values.size(), 0);
        std::copy(values.begin(), values.end(), bytes.begin() + static_cast<long>(offset));
        return *this;
    }
    template <class T>
    MessageBuilder& le(size_t offset, T value) {
        Bytes raw(sizeof(T));
        std::memcpy(raw.data(), &value, sizeof(T)); // the test hosts are little-endian
        return at(offset, raw);
    }
    MessageBuilder& text(size_t offset, const std::string& s) { return at(offset, Bytes(s.begin(), s.end())); }
};
