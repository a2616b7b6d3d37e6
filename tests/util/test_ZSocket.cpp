#include "util/ZSocket.h"
#include "util/SimpleSockets.h"

#include "SocketTestSupport.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

using sockettest::bytes;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// An inner socket in memory: hands out queued pieces, records what is sent.
class MemorySocket : public ISocket {
public:
    explicit MemorySocket(bool* deleted = nullptr) : deletedFlag(deleted) {}
    ~MemorySocket() override {
        if (deletedFlag) *deletedFlag = true;
    }
    using ISocket::recv;
    int recv(unsigned char* buffer, unsigned int size, bool blocking) override {
        ++receiveCalls;
        lastBlocking = blocking;
        if (incoming.empty()) return 0;
        std::string& piece = incoming.front();
        const size_t count = std::min<size_t>(size, piece.size());
        std::copy(piece.begin(), piece.begin() + static_cast<long>(count), buffer);
        piece.erase(0, count);
        if (piece.empty()) incoming.pop_front();
        return static_cast<int>(count);
    }
    bool send(const unsigned char* data, unsigned int size) override {
        if (failSends) return false;
        sent.emplace_back(reinterpret_cast<const char*>(data), size);
        return true;
    }
    unsigned int getAvailableBytes() const override { return available; }

    std::deque<std::string> incoming;
    std::vector<std::string> sent;
    bool failSends = false;
    int receiveCalls = 0;
    bool lastBlocking = false;
    unsigned int available = 0;

private:
    bool* deletedFlag;
};

// A stock zlib inflater as the peer would run it.
class StockInflater {
public:
    StockInflater() { EXPECT_EQ(inflateInit(&stream), Z_OK); }
    ~StockInflater() { inflateEnd(&stream); }
    std::string decode(const std::string& piece) {
        std::string out;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        stream.avail_in = static_cast<uInt>(piece.size());
        unsigned char buffer[4096];
        do {
            stream.next_out = buffer;
            stream.avail_out = sizeof(buffer);
            const int result = inflate(&stream, Z_SYNC_FLUSH);
            EXPECT_TRUE(result == Z_OK || result == Z_BUF_ERROR) << result;
            out.append(reinterpret_cast<char*>(buffer), sizeof(buffer) - stream.avail_out);
        } while (stream.avail_out == 0);
        return out;
    }

private:
    z_stream stream{};
};

// A stock zlib deflater that sync-flushes each message (or finishes the stream).
class StockDeflater {
public:
    StockDeflater() { EXPECT_EQ(deflateInit(&stream, 6), Z_OK); }
    ~StockDeflater() { deflateEnd(&stream); }
    std::string encode(const std::string& message, int flush = Z_SYNC_FLUSH) {
        std::string out;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(message.data()));
        stream.avail_in = static_cast<uInt>(message.size());
        unsigned char buffer[4096];
        do {
            stream.next_out = buffer;
            stream.avail_out = sizeof(buffer);
            deflate(&stream, flush);
            out.append(reinterpret_cast<char*>(buffer), sizeof(buffer) - stream.avail_out);
        } while (stream.avail_out == 0);
        return out;
    }

private:
    z_stream stream{};
};

// Everything the wrapper decodes until its inner socket ran dry; a piece
// that completes no output yields 0, so that alone does not end the loop.
std::string drain(ZSocket& socket, const MemorySocket& inner, unsigned int chunk = 1000) {
    std::string out;
    std::vector<unsigned char> buffer(chunk);
    for (int idle = 0, calls = 0; (idle < 3 || !inner.incoming.empty()) && calls < 10000000; ++calls) {
        const int count = socket.recv(buffer.data(), chunk);
        if (count == 0) {
            ++idle;
            continue;
        }
        idle = 0;
        out.append(reinterpret_cast<char*>(buffer.data()), static_cast<size_t>(count));
    }
    return out;
}

std::string sampleText(size_t size) {
    std::string text;
    std::mt19937 random(7);
    const char* words[] = {"METAR ", "EDDF ", "121650Z ", "27015KT ", "9999 ", "FEW030 ", "Q1013 ", "NOSIG\n"};
    while (text.size() < size) text += words[random() % 8];
    text.resize(size);
    return text;
}

const std::string kSyncMarker("\x00\x00\xff\xff", 4);

} // namespace

TEST(ZSocketTest, EachSendIsAFlushedPieceAStockInflaterDecodesAtOnce) {
    auto* inner = new MemorySocket();
    ZSocket socket(inner, 1048576, 1048576, 9, true);
    ASSERT_TRUE(socket.send(bytes("abc"), 3));
    ASSERT_EQ(inner->sent.size(), 1u);
    ASSERT_TRUE(socket.send(bytes("def"), 3));
    ASSERT_EQ(inner->sent.size(), 2u);

    const std::string& first = inner->sent[0];
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(static_cast<unsigned char>(first[0]), 0x78) << "zlib header";
    EXPECT_EQ(((static_cast<unsigned char>(first[0]) << 8) | static_cast<unsigned char>(first[1])) % 31, 0);
    for (const std::string& piece : inner->sent)
        EXPECT_EQ(piece.substr(piece.size() - 4), kSyncMarker) << "every send ends at a sync point";

    StockInflater peer;
    EXPECT_EQ(peer.decode(inner->sent[0]), "abc");
    EXPECT_EQ(peer.decode(inner->sent[1]), "def");
}

TEST(ZSocketTest, LargeSendsComeInPiecesOfTheBufferSize) {
    auto* inner = new MemorySocket();
    ZSocket socket(inner, 64, 64, 1, true);
    std::string random(20000, '\0');
    std::mt19937 generator(3);
    for (char& c : random) c = static_cast<char>(generator());
    const std::string text = sampleText(50000);
    ASSERT_TRUE(socket.send(bytes(random), static_cast<unsigned int>(random.size())));
    ASSERT_TRUE(socket.send(bytes(text), static_cast<unsigned int>(text.size())));
    EXPECT_GT(inner->sent.size(), 300u);
    StockInflater peer;
    std::string decoded;
    for (const std::string& piece : inner->sent) {
        EXPECT_LE(piece.size(), 64u);
        decoded += peer.decode(piece);
    }
    EXPECT_TRUE(decoded == random + text);
}

TEST(ZSocketTest, TinySendBuffersStillFinishEachSend) {
    // zlib repeats flush markers forever into fewer than seven bytes of room.
    for (unsigned int size = 1; size <= 8; ++size) {
        SCOPED_TRACE(size);
        auto* inner = new MemorySocket();
        ZSocket socket(inner, size, 64, 3, true);
        ASSERT_TRUE(socket.send(bytes("\xd5"), 1));
        ASSERT_TRUE(socket.send(bytes("hello"), 5));
        StockInflater peer;
        std::string decoded;
        for (const std::string& piece : inner->sent) {
            EXPECT_LE(piece.size(), size);
            decoded += peer.decode(piece);
        }
        EXPECT_EQ(decoded, "\xd5hello");
    }
}

TEST(ZSocketTest, DecodesAStockStreamWhateverTheBoundaries) {
    StockDeflater peer;
    std::vector<std::string> messages = {"first", sampleText(30000), "", "x", sampleText(777)};
    std::string wire, expected;
    for (const std::string& message : messages) {
        wire += peer.encode(message);
        expected += message;
    }
    for (size_t pieceSize : {size_t(1), size_t(7), size_t(1000), wire.size()}) {
        SCOPED_TRACE(pieceSize);
        auto* inner = new MemorySocket();
        for (size_t at = 0; at < wire.size(); at += pieceSize) inner->incoming.push_back(wire.substr(at, pieceSize));
        ZSocket socket(inner, 1024, 512, 9, true);
        EXPECT_TRUE(drain(socket, *inner, 333) == expected);
    }
}

TEST(ZSocketTest, SmallCallerBufferGetsTheRestWithoutReadingAgain) {
    StockDeflater peer;
    auto* inner = new MemorySocket();
    inner->incoming.push_back(peer.encode("0123456789"));
    ZSocket socket(inner, 256, 256, 9, true);
    unsigned char buffer[6];
    ASSERT_EQ(socket.recv(buffer, 6), 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 6), "012345");
    EXPECT_EQ(inner->receiveCalls, 1);
    ASSERT_EQ(socket.recv(buffer, 6), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "6789");
    EXPECT_EQ(inner->receiveCalls, 1);
}

TEST(ZSocketTest, NothingWaitingKeepsWaitingForInput) {
    StockDeflater peer;
    auto* inner = new MemorySocket();
    ZSocket socket(inner, 256, 256, 9, true);
    unsigned char buffer[32];
    EXPECT_EQ(socket.recv(buffer, sizeof(buffer), true), 0);
    EXPECT_TRUE(inner->lastBlocking) << "the blocking flag is passed on";
    EXPECT_EQ(socket.recv(buffer, sizeof(buffer)), 0);
    EXPECT_FALSE(inner->lastBlocking);
    inner->incoming.push_back(peer.encode("late"));
    ASSERT_EQ(socket.recv(buffer, sizeof(buffer)), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "late");
    EXPECT_EQ(inner->receiveCalls, 3);

    inner->available = 17;
    EXPECT_EQ(socket.getAvailableBytes(), 17u) << "compressed bytes waiting";
}

TEST(ZSocketTest, CorruptInputIsReportedOnceAndANewStreamDecodes) {
    auto* inner = new MemorySocket();
    inner->incoming.push_back(std::string("\x12\x34\x56\x78random bytes", 16));
    ZSocket socket(inner, 256, 256, 9, true);
    unsigned char buffer[32];
    CaptureStderr();
    EXPECT_EQ(socket.recv(buffer, sizeof(buffer)), 0);
    EXPECT_EQ(GetCapturedStderr(), "ERROR: zlib inflate error: " + std::to_string(Z_DATA_ERROR) + "\n");

    StockDeflater fresh;
    inner->incoming.push_back(fresh.encode("recovered"));
    EXPECT_EQ(drain(socket, *inner), "recovered");
}

TEST(ZSocketTest, AFinishedPeerStreamIsFollowedByTheNextOne) {
    StockDeflater first, second;
    auto* inner = new MemorySocket();
    inner->incoming.push_back(first.encode("one", Z_FINISH) + second.encode("two"));
    ZSocket socket(inner, 256, 256, 9, true);
    EXPECT_EQ(drain(socket, *inner), "onetwo");
}

TEST(ZSocketTest, EmptySendWritesNothing) {
    auto* inner = new MemorySocket();
    ZSocket socket(inner, 256, 256, 9, true);
    EXPECT_TRUE(socket.send(bytes(""), 0));
    EXPECT_TRUE(inner->sent.empty());
}

TEST(ZSocketTest, AFailedInnerSendBreaksTheStreamForGood) {
    auto* inner = new MemorySocket();
    ZSocket socket(inner, 256, 256, 9, true);
    ASSERT_TRUE(socket.send(bytes("before"), 6));
    inner->failSends = true;
    EXPECT_FALSE(socket.send(bytes("lost"), 4));
    inner->failSends = false;
    // The peer could not decode anything after the gap.
    EXPECT_FALSE(socket.send(bytes("after"), 5));
    EXPECT_EQ(inner->sent.size(), 1u);
}

TEST(ZSocketTest, AnUnusableCompressorRefusesToSend) {
    auto* inner = new MemorySocket();
    CaptureStderr();
    ZSocket badLevel(inner, 256, 256, 10, true);
    GetCapturedStderr();
    EXPECT_FALSE(badLevel.send(bytes("abc"), 3));
    EXPECT_TRUE(inner->sent.empty());

    auto* other = new MemorySocket();
    ZSocket noBuffer(other, 0, 256, 9, true);
    EXPECT_FALSE(noBuffer.send(bytes("abc"), 3));
}

TEST(ZSocketTest, OwnershipOfTheInnerSocket) {
    bool deleted = false;
    { ZSocket owner(new MemorySocket(&deleted), 16, 16, 9, true); }
    EXPECT_TRUE(deleted);
    deleted = false;
    MemorySocket kept(&deleted);
    { ZSocket borrower(&kept, 16, 16, 9, false); }
    EXPECT_FALSE(deleted);
}

TEST(ZSocketTest, TwoWrappersTalkOverLoopbackTCP) {
    IPv4TCPSocket listener;
    listener.setBindAddress("127.0.0.1");
    ASSERT_TRUE(listener.bind(0, false));
    ASSERT_TRUE(listener.listen(1));
    auto* client = new IPv4TCPSocket();
    ASSERT_TRUE(client->connect(IPv4Address("127.0.0.1", sockettest::localPort(listener.getSocketHandle())), 5000));
    IPv4TCPSocket* server = listener.accept(5000, nullptr);
    ASSERT_NE(server, nullptr);
    ZSocket left(client, 4096, 4096, 9, true);
    ZSocket right(server, 4096, 4096, 9, true);

    std::string expected;
    for (int i = 0; i < 20; ++i) {
        const std::string message = "{\"jsonrpc\":\"2.0\",\"id\":" + std::to_string(i) + "}\n";
        ASSERT_TRUE(left.send(bytes(message), static_cast<unsigned int>(message.size())));
        expected += message;
    }
    std::string received;
    unsigned char buffer[256];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (received.size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
        const int count = right.recv(buffer, sizeof(buffer));
        if (count > 0) received.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(count));
    }
    EXPECT_EQ(received, expected);
}
