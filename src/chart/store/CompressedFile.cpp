#include "chart/store/CompressedFile.h"

#include <zlib.h>

#include <cstdint>
#include <new>
#include <vector>

namespace {

constexpr unsigned kChunk = 262144;

} // namespace

int compressBufferToFile(std::ostream& out, unsigned char* data, int size) {
    z_stream stream{};
    const int init = deflateInit(&stream, 9);
    if (init != Z_OK) return init;
    const uint32_t length = size > 0 ? static_cast<uint32_t>(size) : 0;
    const unsigned char header[4] = {static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
                                     static_cast<unsigned char>(length >> 16),
                                     static_cast<unsigned char>(length >> 24)};
    out.write(reinterpret_cast<const char*>(header), 4);

    std::vector<unsigned char> chunk(kChunk);
    stream.next_in = data;
    stream.avail_in = length;
    // Without flushing while more than a chunk of input remains; then
    // finishing calls until the stream is complete. (zlib takes no other
    // flush after a finish, so a finish that fills its chunk is followed by
    // more finishing calls.)
    for (;;) {
        const int flush = stream.avail_in > kChunk ? Z_NO_FLUSH : Z_FINISH;
        stream.next_out = chunk.data();
        stream.avail_out = kChunk;
        const int result = deflate(&stream, flush);
        out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(kChunk - stream.avail_out));
        if (result == Z_STREAM_END || result == Z_STREAM_ERROR) break;
    }
    deflateEnd(&stream);
    return out ? 0 : Z_ERRNO;
}

unsigned char* compressedFileToBuffer(std::istream& in, int& size, unsigned char* buffer, int expectedSize) {
    unsigned char header[4];
    size = 0;
    if (!in.read(reinterpret_cast<char*>(header), 4)) return nullptr;
    size = static_cast<int>(static_cast<uint32_t>(header[0]) | static_cast<uint32_t>(header[1]) << 8 |
                            static_cast<uint32_t>(header[2]) << 16 | static_cast<uint32_t>(header[3]) << 24);
    if (size <= 0 || size != expectedSize) return nullptr;
    const bool lent = buffer != nullptr;
    unsigned char* target = lent ? buffer : new (std::nothrow) unsigned char[static_cast<size_t>(size)];
    if (!target) return nullptr;

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        if (!lent) delete[] target;
        return nullptr;
    }
    stream.next_out = target;
    stream.avail_out = static_cast<uInt>(size);
    std::vector<unsigned char> chunk(kChunk);
    bool failed = false;
    while (!failed && stream.avail_out > 0 && in) {
        in.read(reinterpret_cast<char*>(chunk.data()), kChunk);
        const std::streamsize got = in.gcount();
        if (got <= 0) break;
        stream.next_in = chunk.data();
        stream.avail_in = static_cast<uInt>(got);
        const int result = inflate(&stream, Z_NO_FLUSH);
        failed = result == Z_MEM_ERROR || result == Z_DATA_ERROR || result == Z_NEED_DICT;
        if (result == Z_STREAM_END) break;
    }
    // Fewer bytes than the size field promises: the rest of the buffer would
    // hold whatever it held before (another tile's heights).
    const bool complete = stream.avail_out == 0;
    inflateEnd(&stream);
    if (failed || !complete) {
        if (!lent) delete[] target;
        return nullptr;
    }
    return target;
}
