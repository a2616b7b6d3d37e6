#include "online/sync/PayloadPacking.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>

namespace {

constexpr size_t kChunk = 512;

uint32_t storedLength(const std::string& payload) {
    uint32_t length = 0;
    for (int i = 3; i >= 0; --i) length = (length << 8) | static_cast<unsigned char>(payload[static_cast<size_t>(i)]);
    return length;
}

bool refuse(std::string& text, const char* why, int code) {
    std::fprintf(stderr, "ERROR: zlib inflate error: %d (%s)\n", code, why);
    text.clear();
    return false;
}

}  // namespace

std::string compressString(const std::string& text) {
    std::string result;
    result.reserve(text.size() + 36);
    const uint32_t length = static_cast<uint32_t>(text.size());
    for (int i = 0; i < 4; ++i) result += static_cast<char>((length >> (8 * i)) & 0xFF);

    z_stream stream{};
    deflateInit(&stream, 9);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    unsigned char buffer[kChunk];
    do {
        stream.next_out = buffer;
        stream.avail_out = kChunk;
        deflate(&stream, Z_SYNC_FLUSH);
        const size_t produced = kChunk - stream.avail_out;
        if (produced == 0) break;
        result.append(reinterpret_cast<char*>(buffer), produced);
    } while (stream.avail_out == 0);
    deflateEnd(&stream);
    return result;
}

bool decompressString(const std::string& payload, std::string& text) {
    text.clear();
    if (payload.size() < 4) return refuse(text, "shorter than its length field", Z_DATA_ERROR);
    const uint32_t expected = storedLength(payload);
    if (payload.size() == 4) {
        if (expected == 0) return true;
        return refuse(text, "no data", Z_DATA_ERROR);
    }
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return refuse(text, "no inflate stream", Z_MEM_ERROR);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(payload.data() + 4));
    stream.avail_in = static_cast<uInt>(payload.size() - 4);
    unsigned char buffer[kChunk];
    int code = Z_OK;
    // The length is only a hint for the capacity: a hostile value must not
    // reserve gigabytes.
    text.reserve(expected < (64u << 20) ? expected : 0);
    for (;;) {
        stream.next_out = buffer;
        stream.avail_out = kChunk;
        code = inflate(&stream, Z_SYNC_FLUSH);
        if (code == Z_NEED_DICT || code == Z_DATA_ERROR || code == Z_MEM_ERROR || code == Z_STREAM_ERROR) break;
        text.append(reinterpret_cast<char*>(buffer), kChunk - stream.avail_out);
        if (text.size() > expected) break;
        if (code == Z_STREAM_END || stream.avail_out != 0) break;
    }
    const bool allInput = stream.avail_in == 0;
    inflateEnd(&stream);
    if (code == Z_NEED_DICT || code == Z_DATA_ERROR || code == Z_MEM_ERROR || code == Z_STREAM_ERROR)
        return refuse(text, "damaged stream", code);
    if (!allInput) return refuse(text, "stream stops before the end of the payload", code);
    if (text.size() != expected) return refuse(text, "length differs from the stored one", code);
    return true;
}
