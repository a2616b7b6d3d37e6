// The packed payload: bytes as Python's zlib makes them, round trips over
// many 512-byte pieces, and damaged payloads refused rather than cut short.
#include "online/sync/PayloadPacking.h"

#include "support/CommandOutput.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// The payload of the file's bytes as Python's zlib packs it: level 9, sync flush only.
std::string pythonPayload(const std::string& file) {
    return commandOutput(
        "python3 -c \"import sys, zlib; t = open(sys.argv[1], 'rb').read(); c = zlib.compressobj(9); "
        "sys.stdout.write((len(t).to_bytes(4, 'little') + c.compress(t) + c.flush(zlib.Z_SYNC_FLUSH)).hex())\" " +
        file);
}

std::string sampleText(size_t size) {
    std::mt19937 random(7);
    std::string text;
    const char* words[] = {"aircraft ", "D-EABC ", "logbook\n", "\xC3\xA9t\xC3\xA9 ", "47.2611 ", "{\"a\":1}"};
    while (text.size() < size) text += words[random() % 6];
    text.resize(size);
    return text;
}

TEST(PayloadPacking, BytesAsPythonsZlibMakesThem) {
    EXPECT_EQ(hex(compressString("")), "0000000078da000000ffff");
    EXPECT_EQ(hex(compressString("abc")), "0300000078da4a4c4a06000000ffff");
    TempDir dir;
    for (size_t size : {1u, 511u, 512u, 5000u, 100000u}) {
        SCOPED_TRACE(size);
        const std::string text = sampleText(size);
        EXPECT_EQ(hex(compressString(text)), pythonPayload(dir.write("text", text)));
    }
}

TEST(PayloadPacking, RoundTrips) {
    std::string random(300000, '\0');
    std::mt19937 generator(3);
    for (char& c : random) c = static_cast<char>(generator());
    for (const std::string& text : {std::string(), std::string("abc"), sampleText(100000), random}) {
        SCOPED_TRACE(text.size());
        std::string back = "stale";
        ASSERT_TRUE(decompressString(compressString(text), back));
        EXPECT_EQ(back, text);
    }
    std::string empty = "stale";
    EXPECT_TRUE(decompressString(std::string(4, '\0'), empty)) << "four bytes stating length 0";
    EXPECT_EQ(empty, "");
}

TEST(PayloadPacking, DamagedPayloadsAreRefused) {
    const std::string good = compressString(sampleText(20000));
    std::string garbage(400, '\0');
    std::mt19937 generator(5);
    for (char& c : garbage) c = static_cast<char>(generator());
    std::string wrongLength = good;
    wrongLength[0] = static_cast<char>(wrongLength[0] + 1);
    std::string flipped = good;
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 0x55);
    const struct {
        const char* what;
        std::string payload;
    } cases[] = {
        {"shorter than the length", "\x03\x00"},
        {"a length but no data", std::string("\x05\x00\x00\x00", 4)},
        {"random bytes", std::string("\x10\x00\x00\x00", 4) + garbage},
        {"cut short", good.substr(0, good.size() / 2)},
        {"a stored length that differs", wrongLength},
        {"a flipped byte", flipped},
        {"bytes after the stream", good + "trailing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = "stale";
        EXPECT_FALSE(decompressString(c.payload, text));
        EXPECT_EQ(text, "") << "never a partial text";
    }
}

}  // namespace
