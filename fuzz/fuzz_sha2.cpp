// Fuzz target: a digest must not depend on how the message is split into update calls,
// and the one-call hex helpers must match the incremental hashers.

#include "util/sha2.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string toHex(const unsigned char* bytes, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s.push_back(digits[bytes[i] >> 4]);
        s.push_back(digits[bytes[i] & 15]);
    }
    return s;
}

// The first bytes of the input choose the piece sizes (1 to 300 bytes, cycling), the rest
// is the message.
template <class H>
void check(const uint8_t* data, size_t size, std::string (*oneCall)(const std::string&)) {
    const size_t pieceBytes = size < 8 ? size : 8;
    const uint8_t* pieces = data;
    const uint8_t* message = data + pieceBytes;
    const size_t length = size - pieceBytes;

    H whole;
    whole.init();
    whole.update(message, static_cast<unsigned int>(length));
    unsigned char expected[H::DIGEST_SIZE];
    whole.final(expected);

    H split;
    split.init();
    size_t off = 0;
    for (size_t k = 0; off < length; ++k) {
        size_t piece = pieceBytes ? 1 + pieces[k % pieceBytes] * 299u / 255u : 1;
        if (piece > length - off) {
            piece = length - off;
        }
        split.update(message + off, static_cast<unsigned int>(piece));
        off += piece;
    }
    unsigned char actual[H::DIGEST_SIZE];
    split.final(actual);

    const std::string hex = toHex(expected, sizeof(expected));
    if (hex != toHex(actual, sizeof(actual)) ||
        hex != oneCall(std::string(reinterpret_cast<const char*>(message), length))) {
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    check<SHA224>(data, size, sha224);
    check<SHA256>(data, size, sha256);
    check<SHA384>(data, size, sha384);
    check<SHA512>(data, size, sha512);
    return 0;
}
