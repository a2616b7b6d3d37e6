#include "util/sha2.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Vector {
    unsigned bits;
    const char* message; // hex
    const char* digest;  // hex
};

// NIST CAVP byte-oriented test vectors (FIPS 180-4): lengths around the one/two final
// block boundary and messages of several blocks.
const Vector NIST_SHA224[] = {
    {0, "",
     "d14a028c2a3a2bc9476102bb288234c415a2b01f828ea62ac5b3e42f"},
    {8, "84",
     "3cd36921df5d6963e73739cf4d20211e2d8877c19cff087ade9d0e3a"},
    {440,
     "445e8698eeb8accbaac4ffa7d934fffd16014a430ef70f3a9174c6cfe96d1e3f6ab1377f4a7212dbb30146dd17d9f470"
     "c4dffc45b8e871",
     "4c7ae028c0fe61f2a9cada61fae30685b77f04c6442576e912af9fa6"},
    {448,
     "52839f2f0853a30df14ec897a1914c685c1ac21470d00654c8c37663bfb65fa732dbb694d9dd09ced723b48d8f545846"
     "ba168988b61cc724",
     "2f755a57674b49d5c25cb37348f35b6fd2de2552c749f2645ba63d20"},
    {512,
     "a3310ba064be2e14ad32276e18cd0310c933a6e650c3c754d0243c6c61207865b4b65248f66a08edf6e0832689a9dc3a"
     "2e5d2095eeea50bd862bac88c8bd318d",
     "b2a5586d9cbf0baa999157b4af06d88ae08d7c9faab4bc1a96829d65"},
    {2096,
     "c39147fad02c6ed5876eb3257837c3f456008694fac94932aa521bae9c8e77abb65524e298595abbdc5b261e9c9f0f86"
     "359dfa584bf94b740eb54d09bba6d4ad652421adf50605a170ce4a4478204e831679f1d4b61db1c9735114e595cb47ae"
     "58670403f01bb8b0c92de64013a3c6137efc33b0421dc45b638e38eb33e617d61884968e8f80bb1071e1c3b97611c15c"
     "f78e8793f8e1c95265d480c29ce08d4c2ce59ff3dc1e56e8f053a958a75085890897b625de520bd6028bb512d89ff139"
     "1cf0e7dddfdbd160ccea5fc5b04a5ac03a7f890fff56d10dc01b9f85f00d8bc4710f35f29fa073a28f0dafa798e58a29"
     "13aec5f960d662222aed06c1eb11a216b2a952da2456",
     "2b05b170d4976409f23ce885a0a2c0a943226688d4f5bbaf35fabb46"},
};

const Vector NIST_SHA256[] = {
    {0, "",
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {8, "d3",
     "28969cdfa74a12c82f3bad960b0b000aca2ac329deea5c2328ebc6f2ba9802c1"},
    {440,
     "3ebfb06db8c38d5ba037f1363e118550aad94606e26835a01af05078533cc25f2f39573c04b632f62f68c294ab31f2a3"
     "e2a1a0d8c2be51",
     "6595a2ef537a69ba8583dfbf7f5bec0ab1f93ce4c8ee1916eff44a93af5749c4"},
    {448,
     "2d52447d1244d2ebc28650e7b05654bad35b3a68eedc7f8515306b496d75f3e73385dd1b002625024b81a02f2fd6dffb"
     "6e6d561cb7d0bd7a",
     "cfb88d6faf2de3a69d36195acec2e255e2af2b7d933997f348e09f6ce5758360"},
    {512,
     "5a86b737eaea8ee976a0a24da63e7ed7eefad18a101c1211e2b3650c5187c2a8a650547208251f6d4237e661c7bf4c77"
     "f335390394c37fa1a9f9be836ac28509",
     "42e61e174fbb3897d6dd6cef3dd2802fe67b331953b06114a65c772859dfc1aa"},
    {2096,
     "6b918fb1a5ad1f9c5e5dbdf10a93a9c8f6bca89f37e79c9fe12a57227941b173ac79d8d440cde8c64c4ebc84a4c803d1"
     "98a296f3de060900cc427f58ca6ec373084f95dd6c7c427ecfbf781f68be572a88dbcbb188581ab200bfb99a3a816407"
     "e7dd6dd21003554d4f7a99c93ebfce5c302ff0e11f26f83fe669acefb0c1bbb8b1e909bd14aa48ba3445c88b0e1190ee"
     "f765ad898ab8ca2fe507015f1578f10dce3c11a55fb9434ee6e9ad6cc0fdc4684447a9b3b156b908646360f24fec2d8f"
     "a69e2c93db78708fcd2eef743dcb9353819b8d667c48ed54cd436fb1476598c4a1d7028e6f2ff50751db36ab6bc32435"
     "152a00abd3d58d9a8770d9a3e52d5a3628ae3c9e0325",
     "46500b6ae1ab40bde097ef168b0f3199049b55545a1588792d39d594f493dca7"},
};

const Vector NIST_SHA384[] = {
    {0, "",
     "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b"},
    {8, "c5",
     "b52b72da75d0666379e20f9b4a79c33a329a01f06a2fb7865c9062a28c1de860ba432edfd86b4cb1cb8a75b46076e3b1"},
    {888,
     "a04f390a9cc2effad05db80d9076a8d4b6cc8bba97b27b423670b290b8e69c2b187230011c1481ac88d090f391546594"
     "94db5e410851c6e8b2b8a93717cae76037e0881978124fe7e1a0929d8891491f4e99646cc94062dc82411fa66130eda4"
     "6560e75b98048236439465125e737b",
     "e7089d72945cef851e689b4409cfb63d135f0b5cdfb0dac6c3a292dd70371ab4b79da1997d7992906ac7213502662920"},
    {896,
     "f419494c3c6d0727b3395a483a2167182a7252f4fd099c2d4b71b053f94bb8b3adf3b51e8460cfec084ce9415c95798f"
     "bae4975c208c544645b54c44d2b97f2ecfce5c805be61f5ba1d35dcc07afdd51a87baa990506668cf710e18be9b0ebf9"
     "43f366fa29c69f7a6616de72a3353b66",
     "aead8688c58c6ba4e9cadb4756b465dce0fb06f1cfaa478197f2ea89414e47e9572034adfed160703c79b82b3fd7ab78"},
    {1024,
     "3bf52cc5ee86b9a0190f390a5c0366a560b557000dbe5115fd9ee11630a62769011575f15881198f227876e8fe685a69"
     "39bc8b89fd48a34ec5e71e131462b2886794dffa68ccc6d564733e67ffef25e627c6f4b5460796e3bce67bf58ca6e8e5"
     "55bc916a8531697ac948b90dc8616f25101db90b50c3d3dbc9e21e42ff387187",
     "12b6cb35eda92ee37356ddee77781a17b3d90e563824a984faffc6fdd1693bd7626039635563cfc3b9a2b00f9c65eefd"},
    {2608,
     "ffd67890ff77f344ad4f067df2f4ff1db8f541c7a2bd9ae9fabad0faebbf7d00f0a71d568c3c66ac3c57d84faa4894ab"
     "2377710e4b4c4dae0f4da1eedc8658dd0e2ee2ffac8784515206f2876eb41f98afd4547cbbc68034212bcf0c8e4a7d1d"
     "43b3ed15c621f53bd8a57cada80148ec4652119b5af3da84169d81dc69d394c8767d662044d36272b77ca04abff7b6b0"
     "cf3bd1f3919a04a5d8ebdfe7d6e844e78fd576a68d6373ffd5d384e51b5e12ec32d5bb0ac685a59f4d5d12b43b533580"
     "750345310999cfe91cf2500624fe03a65769f86a627a667b5f3b42cb01da109e124ffa48203f1f3873202d35429f32e8"
     "263eaf9bce42ef40f5cc96b591467d464d00bd743a1b0af4c1a743fbdd0846b9879e092371a5e7f6f65937f9515e2382"
     "0e60b83bbff73926f0cdb9df5d02e82262cf2e8cb26af6a64c2a4d1fabecab593db510281799",
     "1396fea95ce0c1c1c224b50a07dd7197f1d62b993c7fe9e1cc1a56101920d4b0fecef587fbcd56b854c8c9da95132f02"},
};

const Vector NIST_SHA512[] = {
    {0, "",
     "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e"},
    {8, "21",
     "3831a6a6155e509dee59a7f451eb35324d8f8f2df6e3708894740f98fdee23889f4de5adb0c5010dfb555cda77c8ab5dc902094c52de3278f35a75ebc25f093a"},
    {888,
     "324533e685f1852e358eea8ea8b81c288b3f3beb1f2bc2b8d3fdbac318382e3d7120de30c9c237aa0a34831deb1e5e06"
     "0a7969cd3a9742ec1e64b354f7eb290cba1c681c66cc7ea994fdf5614f604d1a2718aab581c1c94931b1387e4b7dc736"
     "35bf3a7301174075fa70a9227d85d3",
     "3b26c5170729d0814153becb95f1b65cd42f9a6d0649d914e4f69d938b5e9dc041cd0f5c8da0b484d7c7bc7b1bdefb08fe8b1bfedc81109345bc9e9a399feedf"},
    {896,
     "518985977ee21d2bf622a20567124fcbf11c72df805365835ab3c041f4a9cd8a0ad63c9dee1018aa21a9fa3720f47dc4"
     "8006f1aa3dba544950f87e627f369bc2793ede21223274492cceb77be7eea50e5a509059929a16d33a9f54796cde5770"
     "c74bd3ecc25318503f1a41976407aff2",
     "c00926a374cde55b8fbd77f50da1363da19744d3f464e07ce31794c5a61b6f9c85689fa1cfe136553527fd876be91673c2cac2dd157b2defea360851b6d92cf4"},
    {1024,
     "fd2203e467574e834ab07c9097ae164532f24be1eb5d88f1af7748ceff0d2c67a21f4e4097f9d3bb4e9fbf97186e0db6"
     "db0100230a52b453d421f8ab9c9a6043aa3295ea20d2f06a2f37470d8a99075f1b8a8336f6228cf08b5942fc1fb4299c"
     "7d2480e8e82bce175540bdfad7752bc95b577f229515394f3ae5cec870a4b2f8",
     "a21b1077d52b27ac545af63b32746c6e3c51cb0cb9f281eb9f3580a6d4996d5c9917d2a6e484627a9d5a06fa1b25327a9d710e027387fc3e07d7c4d14c6086cc"},
    {2608,
     "d5e378ae9fc2648f4a13bbec4b0935afb4f822f5fe0d5063053d2fbd547b33b4a32e7a009ee2afafe83d2ebd603568e4"
     "a38189b5d24d59e8953260f15f654ed4f42f9a39299d68c3eb78b09e83779d5718b433f1765d35350eac46493d194e84"
     "d1ce1f81c95b59725cab8ab73d369ab01e7967cf73a3acf1789227ee75fdfb6e40f353ff0484486542be053115db2896"
     "bab86c774f8985c4dbcc4c078f7b1c3a4c867cdc6580fe44a598673494cc0fb1f6598b1295768a584041fdbd14fa7b90"
     "fa6fe33f71b743b68e23f8e7407217aad9440cc8cad28152aedb82388be2de165496d051b292de6303460273a4350829"
     "6b6237c07804335d2e81229f7c9a0e7761e38a3aaf7799f40fe9cb00457ea9d5b59953232676681fc71b261a6f8cd359"
     "293f5b21f0cf3a11b7f49cb5adb3c357bed2aa185d8fe8408192d6d3ed1ff465b590892efe03",
     "a70c75b9b1f0ac2ed2c2797763ac9a6601d95f46889b00fc3ddae4d0ac6923750a108d79eb764e77ac07b7cb5c01cb4b3747dcf69ba3b35c51fb995da2632e70"},
};
std::string fromHex(const char* hex) {
    std::string bytes;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
    }
    return bytes;
}

std::string toHex(const unsigned char* bytes, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s.push_back(digits[bytes[i] >> 4]);
        s.push_back(digits[bytes[i] & 15]);
    }
    return s;
}

// Digest of data fed through update in pieces of the given size (0: one update).
template <class H>
std::string incremental(const std::string& data, size_t piece) {
    H h;
    h.init();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data.data());
    if (piece == 0) {
        h.update(p, static_cast<unsigned int>(data.size()));
    } else {
        for (size_t off = 0; off < data.size(); off += piece) {
            const size_t n = std::min(piece, data.size() - off);
            h.update(p + off, static_cast<unsigned int>(n));
        }
    }
    unsigned char digest[H::DIGEST_SIZE];
    h.final(digest);
    return toHex(digest, sizeof(digest));
}

// Deterministic pseudo-random bytes.
std::string noise(size_t n, uint32_t seed) {
    std::string s(n, '\0');
    uint32_t x = seed;
    for (size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        s[i] = static_cast<char>(x >> 24);
    }
    return s;
}

template <class H>
void checkVectors(const Vector* vectors, size_t count, std::string (*oneCall)(const std::string&)) {
    for (size_t i = 0; i < count; ++i) {
        const Vector& v = vectors[i];
        SCOPED_TRACE(testing::Message() << v.bits << " bits");
        const std::string message = fromHex(v.message);
        ASSERT_EQ(v.bits / 8, message.size());
        EXPECT_EQ(v.digest, oneCall(message));
        for (size_t piece : {0, 1, 63, 64, 65}) {
            SCOPED_TRACE(testing::Message() << "pieces of " << piece);
            EXPECT_EQ(v.digest, incremental<H>(message, piece));
        }
    }
}

template <class H, size_t N>
void checkVectors(const Vector (&vectors)[N], std::string (*oneCall)(const std::string&)) {
    checkVectors<H>(vectors, N, oneCall);
}

std::string shellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}

// First word of a command's output.
std::string runTool(const std::string& command) {
    FILE* f = popen(command.c_str(), "r");
    if (!f) {
        return "";
    }
    std::string out;
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) {
        out.append(buf, n);
    }
    pclose(f);
    return out.substr(0, out.find(' '));
}

// Exposes the state so that a message of any length can be simulated without hashing it.
template <class Base, class Word>
class LengthProbe : public Base {
public:
    // As if `bytes` (a whole number of blocks) had been hashed already.
    void pretendProcessed(uint64_t bytes) { this->m_tot_len = bytes; }
    void compress(const unsigned char* blocks, unsigned int count) { this->transform(blocks, count); }
    std::string state() const {
        std::string s;
        for (Word w : this->m_h) {
            for (int shift = 8 * static_cast<int>(sizeof(Word)) - 8; shift >= 0; shift -= 8) {
                s.push_back(static_cast<char>(w >> shift));
            }
        }
        return s;
    }
};

// Digest of `tail` after `processed` bytes, computed by the hasher and by hand from the
// padded last block carrying the full bit count in a lengthBytes-wide field.
template <class Base, class Word>
void expectLengthField(uint64_t processed, const std::string& tail, unsigned lengthBytes) {
    SCOPED_TRACE(testing::Message() << "processed " << processed);
    const unsigned block = Base::BLOCK_SIZE;
    ASSERT_LT(tail.size(), block - lengthBytes);
    ASSERT_EQ(0u, processed % block);

    LengthProbe<Base, Word> byHasher;
    byHasher.init();
    byHasher.pretendProcessed(processed);
    byHasher.update(reinterpret_cast<const unsigned char*>(tail.data()), static_cast<unsigned int>(tail.size()));
    unsigned char digest[Base::DIGEST_SIZE];
    byHasher.final(digest);

    std::vector<unsigned char> last(block, 0);
    std::memcpy(last.data(), tail.data(), tail.size());
    last[tail.size()] = 0x80;
    const uint64_t bytes = processed + tail.size();
    // Bit count = bytes * 8, big-endian, possibly wider than 64 bits.
    uint64_t low = bytes << 3;
    uint64_t high = bytes >> 61;
    for (unsigned i = 0; i < 8; ++i) {
        last[block - 1 - i] = static_cast<unsigned char>(low >> (8 * i));
        if (lengthBytes == 16) {
            last[block - 9 - i] = static_cast<unsigned char>(high >> (8 * i));
        }
    }
    LengthProbe<Base, Word> byHand;
    byHand.init();
    byHand.compress(last.data(), 1);
    EXPECT_EQ(toHex(reinterpret_cast<const unsigned char*>(byHand.state().data()), Base::DIGEST_SIZE),
              toHex(digest, sizeof(digest)));
}

} // namespace

TEST(SHA2Test, NistVectorsSha224) {
    checkVectors<SHA224>(NIST_SHA224, sha224);
}

TEST(SHA2Test, NistVectorsSha256) {
    checkVectors<SHA256>(NIST_SHA256, sha256);
}

TEST(SHA2Test, NistVectorsSha384) {
    checkVectors<SHA384>(NIST_SHA384, sha384);
}

TEST(SHA2Test, NistVectorsSha512) {
    checkVectors<SHA512>(NIST_SHA512, sha512);
}

TEST(SHA2Test, FipsExampleMessages) {
    const std::string abc = "abc";
    const std::string two256 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    const std::string two512 =
        "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrs"
        "mnopqrstnopqrstu";
    EXPECT_EQ("23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7", sha224(abc));
    EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", sha256(abc));
    EXPECT_EQ("cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7",
              sha384(abc));
    EXPECT_EQ("ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
              "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f",
              sha512(abc));
    EXPECT_EQ("75388b16512776cc5dba5da1fd890150b0c6455cb4f58b1952522525", sha224(two256));
    EXPECT_EQ("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1", sha256(two256));
    EXPECT_EQ("09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa91746039",
              sha384(two512));
    EXPECT_EQ("8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018"
              "501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd26545e96e55b874be909",
              sha512(two512));

    const std::string million(1000000, 'a');
    EXPECT_EQ("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0", sha256(million));
    EXPECT_EQ("e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973eb"
              "de0ff244877ea60a4cb0432ce577c31beb009c5c2c49aa2e4eadb217ad8cc09b",
              sha512(million));
    EXPECT_EQ("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0",
              incremental<SHA256>(million, 4093));
}

TEST(SHA2Test, HexTextAndBinaryInput) {
    const std::string withNul("a\0b\xff", 4);
    EXPECT_NE(sha256(withNul), sha256("a"));
    for (const std::string& h : {sha224(withNul), sha256(withNul), sha384(withNul), sha512(withNul)}) {
        EXPECT_EQ(std::string::npos, h.find_first_not_of("0123456789abcdef")) << h;
    }
    EXPECT_EQ(56u, sha224("").size());
    EXPECT_EQ(64u, sha256("").size());
    EXPECT_EQ(96u, sha384("").size());
    EXPECT_EQ(128u, sha512("").size());
}

TEST(SHA2Test, AnySplitGivesTheSameDigest) {
    // Every length over three blocks, split at every piece size around the block size.
    const std::string data = noise(3 * 128 + 5, 7);
    for (size_t len = 0; len <= data.size(); len += 1) {
        const std::string m = data.substr(0, len);
        const std::string d256 = sha256(m);
        const std::string d512 = sha512(m);
        for (size_t piece : {1, 55, 56, 63, 64, 65, 111, 112, 127, 128, 129}) {
            ASSERT_EQ(d256, incremental<SHA256>(m, piece)) << len << " in pieces of " << piece;
            ASSERT_EQ(d512, incremental<SHA512>(m, piece)) << len << " in pieces of " << piece;
        }
    }
}

TEST(SHA2Test, ReuseAfterInit) {
    SHA256 h; // usable straight after construction
    const unsigned char junk[] = "some earlier message";
    h.update(junk, sizeof(junk));
    unsigned char digest[SHA256::DIGEST_SIZE];
    h.final(digest);
    h.init();
    h.update(reinterpret_cast<const unsigned char*>("abc"), 3);
    h.final(digest);
    EXPECT_EQ(sha256("abc"), toHex(digest, sizeof(digest)));

    SHA384 fresh;
    unsigned char d384[SHA384::DIGEST_SIZE];
    fresh.update(nullptr, 0);
    fresh.final(d384);
    EXPECT_EQ(sha384(""), toHex(d384, sizeof(d384)));
}

TEST(SHA2Test, LengthFieldBeyond32Bits) {
    // The padding built by hand agrees with a real digest for a short message...
    expectLengthField<SHA256, uint32_t>(0, "abc", 8);
    expectLengthField<SHA512, uint64_t>(0, "abc", 16);
    // ...and the bit count keeps all its bits from 512 MiB (2^32 bits) on.
    const std::string tail = "tail bytes";
    for (uint64_t processed : {uint64_t(1) << 29, uint64_t(1) << 32, uint64_t(0x123456789AB80)}) {
        expectLengthField<SHA256, uint32_t>(processed, tail, 8);
        expectLengthField<SHA224, uint32_t>(processed, tail, 8);
        expectLengthField<SHA512, uint64_t>(processed, tail, 16);
        expectLengthField<SHA384, uint64_t>(processed, tail, 16);
    }
    // Bit counts above 2^64 spill into the upper half of the 128-bit field.
    expectLengthField<SHA512, uint64_t>((uint64_t(1) << 61) + 128, tail, 16);
}

TEST(SHA2Test, AgreesWithCoreutilsOnAFileOfSeveralMegabytes) {
    TempDir dir;
    const std::string content = noise(5 * 1024 * 1024 + 77, 12345);
    const std::string file = dir.write("payload.bin", content);
    const std::string read = TempDir::read(file);
    ASSERT_EQ(content.size(), read.size());

    const struct {
        const char* tool;
        std::string digest;
    } cases[] = {
        {"sha224sum", incremental<SHA224>(read, 65536 + 13)},
        {"sha256sum", incremental<SHA256>(read, 65536 + 13)},
        {"sha384sum", incremental<SHA384>(read, 100003)},
        {"sha512sum", incremental<SHA512>(read, 100003)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        EXPECT_EQ(c.digest, runTool(std::string(c.tool) + " " + shellQuote(file)));
    }
    EXPECT_EQ(cases[1].digest, sha256(read));
    EXPECT_EQ(cases[3].digest, sha512(read));
}
