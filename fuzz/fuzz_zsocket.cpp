// Feeds arbitrary bytes to the receive path of the compressing socket through
// an inner socket in memory, in pieces and with caller buffers of varying size.
// Inputs whose first byte has the top bit set also run a round trip: what one
// wrapper sends, another must decode to the same bytes.
#include "util/ZSocket.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

namespace {

class MemorySocket : public ISocket {
public:
    using ISocket::recv;
    int recv(unsigned char* buffer, unsigned int size, bool) override {
        if (pieces.empty()) return 0;
        std::string& piece = pieces.front();
        const size_t count = piece.size() < size ? piece.size() : size;
        std::memcpy(buffer, piece.data(), count);
        piece.erase(0, count);
        if (piece.empty()) pieces.pop_front();
        return static_cast<int>(count);
    }
    bool send(const unsigned char* data, unsigned int size) override {
        pieces.emplace_back(reinterpret_cast<const char*>(data), size);
        return true;
    }
    unsigned int getAvailableBytes() const override { return 0; }

    std::deque<std::string> pieces;
};

// Decodes everything the inner socket holds.
std::string drain(ZSocket& socket, const MemorySocket& inner, unsigned int chunk) {
    std::string out;
    unsigned char buffer[256];
    for (int idle = 0, calls = 0; (idle < 3 || !inner.pieces.empty()) && calls < 1000000; ++calls) {
        const int count = socket.recv(buffer, chunk);
        if (count < 0 || static_cast<unsigned int>(count) > chunk) abort();
        if (count == 0) {
            ++idle;
            continue;
        }
        idle = 0;
        out.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(count));
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const bool roundTrip = (data[0] & 0x80) != 0;
    const unsigned int chunk = 1u + (data[0] & 0x7f) * 2u; // caller buffer 1 .. 255
    const size_t pieceSize = 1u + data[1];                  // inner pieces 1 .. 256
    data += 2;
    size -= 2;

    if (roundTrip) {
        auto* wire = new MemorySocket();
        ZSocket sender(wire, 1u + pieceSize % 97, 64, 1u + pieceSize % 9, true);
        // Several sends, each flushed: split the input at every zero byte.
        size_t start = 0;
        for (size_t i = 0; i <= size; ++i) {
            if (i == size || data[i] == 0) {
                if (!sender.send(data + start, static_cast<unsigned int>(i - start))) abort();
                start = i + 1;
            }
        }
        std::string expected;
        for (size_t i = 0; i < size; ++i)
            if (data[i] != 0) expected += static_cast<char>(data[i]);
        auto* inner = new MemorySocket();
        inner->pieces = wire->pieces;
        ZSocket receiver(inner, 64, static_cast<unsigned int>(pieceSize), 9, true);
        if (drain(receiver, *inner, chunk) != expected) abort();
        return 0;
    }

    auto* inner = new MemorySocket();
    for (size_t at = 0; at < size; at += pieceSize)
        inner->pieces.emplace_back(reinterpret_cast<const char*>(data) + at, size - at < pieceSize ? size - at : pieceSize);
    ZSocket socket(inner, 64, static_cast<unsigned int>(pieceSize), 9, true);
    drain(socket, *inner, chunk);
    return 0;
}
