#pragma once

// SHA-224, SHA-256, SHA-384 and SHA-512 (FIPS 180-4): incremental hashers and one-call
// helpers returning lower-case hex text.

#include <cstddef>
#include <cstdint>
#include <string>

class SHA2 {
public:
    virtual void init() = 0;
    virtual void update(const unsigned char* message, unsigned int len) = 0;
    // Writes the digest (digest size bytes). Call init before reusing the object.
    virtual void final(unsigned char* digest) = 0;

protected:
    // Not deletable through the base: hashers live as locals or members of their own type.
    ~SHA2() = default;
};

class SHA256 : public SHA2 {
public:
    static constexpr unsigned int BLOCK_SIZE = 64;
    static constexpr unsigned int DIGEST_SIZE = 32;

    SHA256() { SHA256::init(); }
    void init() override;
    void update(const unsigned char* message, unsigned int len) override;
    void final(unsigned char* digest) override;

protected:
    void start(const uint32_t* initialHash);
    void transform(const unsigned char* message, unsigned int blockCount);
    void finish(unsigned char* digest, unsigned int digestSize);

    // Bytes of all complete blocks processed so far; 64 bits so that messages of
    // 512 MiB and more still get the right length field.
    uint64_t m_tot_len;
    unsigned int m_len; // bytes pending in m_block
    // Room for two blocks: the end marker and length may spill into a second one.
    unsigned char m_block[2 * BLOCK_SIZE];
    uint32_t m_h[8];
};

class SHA224 : public SHA256 {
public:
    static constexpr unsigned int DIGEST_SIZE = 28;

    SHA224() { SHA224::init(); }
    void init() override;
    void final(unsigned char* digest) override;
};

class SHA512 : public SHA2 {
public:
    static constexpr unsigned int BLOCK_SIZE = 128;
    static constexpr unsigned int DIGEST_SIZE = 64;

    SHA512() { SHA512::init(); }
    void init() override;
    void update(const unsigned char* message, unsigned int len) override;
    void final(unsigned char* digest) override;

protected:
    void start(const uint64_t* initialHash);
    void transform(const unsigned char* message, unsigned int blockCount);
    void finish(unsigned char* digest, unsigned int digestSize);

    uint64_t m_tot_len; // bytes of complete blocks; written as a 128-bit bit count
    unsigned int m_len;
    unsigned char m_block[2 * BLOCK_SIZE];
    uint64_t m_h[8];
};

class SHA384 : public SHA512 {
public:
    static constexpr unsigned int DIGEST_SIZE = 48;

    SHA384() { SHA384::init(); }
    void init() override;
    void final(unsigned char* digest) override;
};

// The bytes as lower-case hex, two digits per byte.
std::string hexOfBytes(const unsigned char* bytes, size_t count);

// Digest of the whole string as lower-case hex (two digits per byte, no separators).
std::string sha224(const std::string& input);
std::string sha256(const std::string& input);
std::string sha384(const std::string& input);
std::string sha512(const std::string& input);
