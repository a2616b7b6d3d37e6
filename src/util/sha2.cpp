#include "util/sha2.h"

#include <cstddef>
#include <cstring>

namespace {

const uint32_t K256[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

const uint64_t K512[80] = {
    0x428a2f98d728ae22ULL, 0x7137449123ef65cdULL, 0xb5c0fbcfec4d3b2fULL, 0xe9b5dba58189dbbcULL,
    0x3956c25bf348b538ULL, 0x59f111f1b605d019ULL, 0x923f82a4af194f9bULL, 0xab1c5ed5da6d8118ULL,
    0xd807aa98a3030242ULL, 0x12835b0145706fbeULL, 0x243185be4ee4b28cULL, 0x550c7dc3d5ffb4e2ULL,
    0x72be5d74f27b896fULL, 0x80deb1fe3b1696b1ULL, 0x9bdc06a725c71235ULL, 0xc19bf174cf692694ULL,
    0xe49b69c19ef14ad2ULL, 0xefbe4786384f25e3ULL, 0x0fc19dc68b8cd5b5ULL, 0x240ca1cc77ac9c65ULL,
    0x2de92c6f592b0275ULL, 0x4a7484aa6ea6e483ULL, 0x5cb0a9dcbd41fbd4ULL, 0x76f988da831153b5ULL,
    0x983e5152ee66dfabULL, 0xa831c66d2db43210ULL, 0xb00327c898fb213fULL, 0xbf597fc7beef0ee4ULL,
    0xc6e00bf33da88fc2ULL, 0xd5a79147930aa725ULL, 0x06ca6351e003826fULL, 0x142929670a0e6e70ULL,
    0x27b70a8546d22ffcULL, 0x2e1b21385c26c926ULL, 0x4d2c6dfc5ac42aedULL, 0x53380d139d95b3dfULL,
    0x650a73548baf63deULL, 0x766a0abb3c77b2a8ULL, 0x81c2c92e47edaee6ULL, 0x92722c851482353bULL,
    0xa2bfe8a14cf10364ULL, 0xa81a664bbc423001ULL, 0xc24b8b70d0f89791ULL, 0xc76c51a30654be30ULL,
    0xd192e819d6ef5218ULL, 0xd69906245565a910ULL, 0xf40e35855771202aULL, 0x106aa07032bbd1b8ULL,
    0x19a4c116b8d2d0c8ULL, 0x1e376c085141ab53ULL, 0x2748774cdf8eeb99ULL, 0x34b0bcb5e19b48a8ULL,
    0x391c0cb3c5c95a63ULL, 0x4ed8aa4ae3418acbULL, 0x5b9cca4f7763e373ULL, 0x682e6ff3d6b2b8a3ULL,
    0x748f82ee5defb2fcULL, 0x78a5636f43172f60ULL, 0x84c87814a1f0ab72ULL, 0x8cc702081a6439ecULL,
    0x90befffa23631e28ULL, 0xa4506cebde82bde9ULL, 0xbef9a3f7b2c67915ULL, 0xc67178f2e372532bULL,
    0xca273eceea26619cULL, 0xd186b8c721c0c207ULL, 0xeada7dd6cde0eb1eULL, 0xf57d4f7fee6ed178ULL,
    0x06f067aa72176fbaULL, 0x0a637dc5a2c898a6ULL, 0x113f9804bef90daeULL, 0x1b710b35131c471bULL,
    0x28db77f523047d84ULL, 0x32caab7b40c72493ULL, 0x3c9ebe0a15c9bebcULL, 0x431d67c49c100d4cULL,
    0x4cc5d4becb3e42b6ULL, 0x597f299cfc657e2aULL, 0x5fcb6fab3ad6faecULL, 0x6c44198c4a475817ULL};

const uint32_t H224[8] = {0xc1059ed8, 0x367cd507, 0x3070dd17, 0xf70e5939,
                          0xffc00b31, 0x68581511, 0x64f98fa7, 0xbefa4fa4};
const uint32_t H256[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
const uint64_t H384[8] = {0xcbbb9d5dc1059ed8ULL, 0x629a292a367cd507ULL, 0x9159015a3070dd17ULL,
                          0x152fecd8f70e5939ULL, 0x67332667ffc00b31ULL, 0x8eb44a8768581511ULL,
                          0xdb0c2e0d64f98fa7ULL, 0x47b5481dbefa4fa4ULL};
const uint64_t H512[8] = {0x6a09e667f3bcc908ULL, 0xbb67ae8584caa73bULL, 0x3c6ef372fe94f82bULL,
                          0xa54ff53a5f1d36f1ULL, 0x510e527fade682d1ULL, 0x9b05688c2b3e6c1fULL,
                          0x1f83d9abfb41bd6bULL, 0x5be0cd19137e2179ULL};

template <typename Word>
inline Word rotr(Word x, unsigned n) {
    return (x >> n) | (x << (sizeof(Word) * 8 - n));
}

// Spelled out so that compilers turn them into single byte-swapping loads.
template <typename Word>
inline Word loadBigEndian(const unsigned char* p);

template <>
inline uint32_t loadBigEndian<uint32_t>(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

template <>
inline uint64_t loadBigEndian<uint64_t>(const unsigned char* p) {
    return (uint64_t(loadBigEndian<uint32_t>(p)) << 32) | loadBigEndian<uint32_t>(p + 4);
}

template <typename Word>
inline void storeBigEndian(unsigned char* p, Word v) {
    for (size_t i = sizeof(Word); i-- > 0;) {
        p[i] = static_cast<unsigned char>(v);
        v >>= 8;
    }
}

struct Traits256 {
    typedef uint32_t Word;
    static constexpr unsigned ROUNDS = 64;
    static constexpr unsigned BLOCK = 64;
    static constexpr unsigned LENGTH_FIELD = 8; // bytes of the bit count in the last block
    static const Word* k() { return K256; }
    static Word bigSigma0(Word x) { return rotr(x, 2) ^ rotr(x, 13) ^ rotr(x, 22); }
    static Word bigSigma1(Word x) { return rotr(x, 6) ^ rotr(x, 11) ^ rotr(x, 25); }
    static Word smallSigma0(Word x) { return rotr(x, 7) ^ rotr(x, 18) ^ (x >> 3); }
    static Word smallSigma1(Word x) { return rotr(x, 17) ^ rotr(x, 19) ^ (x >> 10); }
};

struct Traits512 {
    typedef uint64_t Word;
    static constexpr unsigned ROUNDS = 80;
    static constexpr unsigned BLOCK = 128;
    static constexpr unsigned LENGTH_FIELD = 16;
    static const Word* k() { return K512; }
    static Word bigSigma0(Word x) { return rotr(x, 28) ^ rotr(x, 34) ^ rotr(x, 39); }
    static Word bigSigma1(Word x) { return rotr(x, 14) ^ rotr(x, 18) ^ rotr(x, 41); }
    static Word smallSigma0(Word x) { return rotr(x, 1) ^ rotr(x, 8) ^ (x >> 7); }
    static Word smallSigma1(Word x) { return rotr(x, 19) ^ rotr(x, 61) ^ (x >> 6); }
};

// One round; the caller rotates the roles of the eight working variables instead of
// moving their values.
template <class T>
inline void step(typename T::Word a, typename T::Word b, typename T::Word c, typename T::Word& d,
                 typename T::Word e, typename T::Word f, typename T::Word g, typename T::Word& h,
                 typename T::Word kw) {
    const typename T::Word t1 = h + T::bigSigma1(e) + ((e & f) ^ (~e & g)) + kw;
    d += t1;
    h = t1 + T::bigSigma0(a) + ((a & b) ^ (a & c) ^ (b & c));
}

// The compression function, shared by both word sizes. The message schedule is kept
// in a ring of 16 words, refreshed every 16 rounds.
template <class T>
void compress(typename T::Word* state, const unsigned char* message, size_t blockCount) {
    typedef typename T::Word Word;
    static_assert(T::ROUNDS % 16 == 0, "rounds come in groups of 16");
    const Word* k = T::k();
    for (size_t blk = 0; blk < blockCount; ++blk, message += T::BLOCK) {
        Word w[16];
        for (unsigned i = 0; i < 16; ++i) {
            w[i] = loadBigEndian<Word>(message + i * sizeof(Word));
        }
        Word a = state[0], b = state[1], c = state[2], d = state[3];
        Word e = state[4], f = state[5], g = state[6], h = state[7];
        for (unsigned i = 0; i < T::ROUNDS; i += 16) {
            if (i > 0) {
                for (unsigned j = 0; j < 16; ++j) {
                    w[j] += T::smallSigma1(w[(j + 14) & 15]) + w[(j + 9) & 15] +
                            T::smallSigma0(w[(j + 1) & 15]);
                }
            }
            for (unsigned j = 0; j < 16; j += 8) {
                step<T>(a, b, c, d, e, f, g, h, k[i + j] + w[j]);
                step<T>(h, a, b, c, d, e, f, g, k[i + j + 1] + w[j + 1]);
                step<T>(g, h, a, b, c, d, e, f, k[i + j + 2] + w[j + 2]);
                step<T>(f, g, h, a, b, c, d, e, k[i + j + 3] + w[j + 3]);
                step<T>(e, f, g, h, a, b, c, d, k[i + j + 4] + w[j + 4]);
                step<T>(d, e, f, g, h, a, b, c, k[i + j + 5] + w[j + 5]);
                step<T>(c, d, e, f, g, h, a, b, k[i + j + 6] + w[j + 6]);
                step<T>(b, c, d, e, f, g, h, a, k[i + j + 7] + w[j + 7]);
            }
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }
}

// Buffers input into whole blocks. total counts the bytes of processed blocks.
template <class T>
void absorb(typename T::Word* h, uint64_t& total, unsigned int& pending, unsigned char* block,
            const unsigned char* message, unsigned int len) {
    if (len == 0) {
        return;
    }
    const unsigned int room = T::BLOCK - pending;
    if (len < room) {
        std::memcpy(block + pending, message, len);
        pending += len;
        return;
    }
    std::memcpy(block + pending, message, room);
    compress<T>(h, block, 1);
    const unsigned int rest = len - room;
    const unsigned int wholeBlocks = rest / T::BLOCK;
    compress<T>(h, message + room, wholeBlocks);
    pending = rest % T::BLOCK;
    std::memcpy(block, message + room + static_cast<size_t>(wholeBlocks) * T::BLOCK, pending);
    total += (static_cast<uint64_t>(wholeBlocks) + 1) * T::BLOCK;
}

// Appends the end marker and the message length in bits, processes the last block or
// blocks and writes digestSize bytes of the state.
template <class T>
void finishDigest(typename T::Word* h, uint64_t total, unsigned int pending, unsigned char* block,
                  unsigned char* digest, unsigned int digestSize) {
    const unsigned int blocks = pending > T::BLOCK - (T::LENGTH_FIELD + 1) ? 2 : 1;
    const unsigned int end = blocks * T::BLOCK;
    std::memset(block + pending, 0, end - pending);
    block[pending] = 0x80;
    const uint64_t bytes = total + pending;
    // Bit count: 64 bits (SHA-224/256) or 128 bits (SHA-384/512), big-endian.
    storeBigEndian<uint64_t>(block + end - 8, bytes << 3);
    if (T::LENGTH_FIELD == 16) {
        storeBigEndian<uint64_t>(block + end - 16, bytes >> 61);
    }
    compress<T>(h, block, blocks);
    for (unsigned int i = 0; i < digestSize; ++i) {
        const unsigned int shift = 8 * (sizeof(typename T::Word) - 1 - i % sizeof(typename T::Word));
        digest[i] = static_cast<unsigned char>(h[i / sizeof(typename T::Word)] >> shift);
    }
}

template <class Hasher>
std::string hexDigest(const std::string& input) {
    Hasher hasher;
    hasher.init();
    // update takes 32-bit lengths: feed long inputs in pieces rather than truncate.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(input.data());
    size_t left = input.size();
    const size_t maxPiece = 0x40000000; // 1 GiB
    while (left > 0) {
        const size_t piece = left < maxPiece ? left : maxPiece;
        hasher.update(p, static_cast<unsigned int>(piece));
        p += piece;
        left -= piece;
    }
    unsigned char digest[Hasher::DIGEST_SIZE];
    hasher.final(digest);
    return hexOfBytes(digest, Hasher::DIGEST_SIZE);
}

} // namespace

std::string hexOfBytes(const unsigned char* bytes, size_t count) {
    static const char hex[] = "0123456789abcdef";
    std::string text(2 * count, '0');
    for (size_t i = 0; i < count; ++i) {
        text[2 * i] = hex[bytes[i] >> 4];
        text[2 * i + 1] = hex[bytes[i] & 0x0f];
    }
    return text;
}

void SHA256::init() {
    start(H256);
}

void SHA256::start(const uint32_t* initialHash) {
    m_tot_len = 0;
    m_len = 0;
    std::memcpy(m_h, initialHash, sizeof(m_h));
}

void SHA256::update(const unsigned char* message, unsigned int len) {
    absorb<Traits256>(m_h, m_tot_len, m_len, m_block, message, len);
}

void SHA256::final(unsigned char* digest) {
    finish(digest, DIGEST_SIZE);
}

void SHA256::transform(const unsigned char* message, unsigned int blockCount) {
    compress<Traits256>(m_h, message, blockCount);
}

void SHA256::finish(unsigned char* digest, unsigned int digestSize) {
    finishDigest<Traits256>(m_h, m_tot_len, m_len, m_block, digest, digestSize);
}

void SHA224::init() {
    start(H224);
}

void SHA224::final(unsigned char* digest) {
    finish(digest, DIGEST_SIZE);
}

void SHA512::init() {
    start(H512);
}

void SHA512::start(const uint64_t* initialHash) {
    m_tot_len = 0;
    m_len = 0;
    std::memcpy(m_h, initialHash, sizeof(m_h));
}

void SHA512::update(const unsigned char* message, unsigned int len) {
    absorb<Traits512>(m_h, m_tot_len, m_len, m_block, message, len);
}

void SHA512::final(unsigned char* digest) {
    finish(digest, DIGEST_SIZE);
}

void SHA512::transform(const unsigned char* message, unsigned int blockCount) {
    compress<Traits512>(m_h, message, blockCount);
}

void SHA512::finish(unsigned char* digest, unsigned int digestSize) {
    finishDigest<Traits512>(m_h, m_tot_len, m_len, m_block, digest, digestSize);
}

void SHA384::init() {
    start(H384);
}

void SHA384::final(unsigned char* digest) {
    finish(digest, DIGEST_SIZE);
}

std::string sha224(const std::string& input) {
    return hexDigest<SHA224>(input);
}

std::string sha256(const std::string& input) {
    return hexDigest<SHA256>(input);
}

std::string sha384(const std::string& input) {
    return hexDigest<SHA384>(input);
}

std::string sha512(const std::string& input) {
    return hexDigest<SHA512>(input);
}
