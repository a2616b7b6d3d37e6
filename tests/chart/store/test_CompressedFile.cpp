#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <streambuf>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "chart/store/CompressedFile.h"

namespace {

constexpr int kChunk = 262144;

// Half random bytes (they do not compress), half a pattern, so the output
// crosses chunk borders for inputs around the chunk size.
std::vector<unsigned char> sample(int size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<unsigned char> data(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i) data[i] = (i / 4096) % 2 ? static_cast<unsigned char>(random()) : i % 7;
    return data;
}

std::string sizeField(int32_t size) {
    const uint32_t u = static_cast<uint32_t>(size);
    return std::string{static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                       static_cast<char>(u >> 24)};
}

// The stored form of the data by zlib's own one-shot compressor.
std::string stockFile(const std::vector<unsigned char>& data, int32_t sizeInField) {
    uLongf length = compressBound(data.size());
    std::string packed(length, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(&packed[0]), &length, data.data(), data.size(), 6), Z_OK);
    packed.resize(length);
    return sizeField(sizeInField) + packed;
}

TEST(CompressedFile, RoundTripsSizesAroundTheChunk) {
    // The finishing call fills a whole output chunk for the incompressible sizes.
    for (int size : {1, 1000, kChunk - 1, kChunk, kChunk + 1, 2 * kChunk + 17, 3 * kChunk}) {
        for (bool random : {false, true}) {
            std::vector<unsigned char> data = sample(size, static_cast<unsigned>(size));
            if (random) {
                std::mt19937 r(7);
                for (unsigned char& c : data) c = static_cast<unsigned char>(r());
            }
            std::ostringstream out;
            ASSERT_EQ(compressBufferToFile(out, data.data(), size), 0);
            const std::string file = out.str();
            ASSERT_EQ(file.substr(0, 4), sizeField(size)) << size;

            // A stock inflate reads the stream to its end: the stream is complete.
            std::vector<unsigned char> inflated(static_cast<size_t>(size));
            uLongf length = inflated.size();
            EXPECT_EQ(uncompress(inflated.data(), &length, reinterpret_cast<const Bytef*>(file.data() + 4),
                                 file.size() - 4),
                      Z_OK)
                << size << (random ? " random" : "");
            EXPECT_EQ(length, static_cast<uLongf>(size));

            std::istringstream in(file);
            int readSize = 0;
            unsigned char* buffer = compressedFileToBuffer(in, readSize, nullptr, size);
            ASSERT_NE(buffer, nullptr) << size;
            EXPECT_EQ(readSize, size);
            EXPECT_TRUE(std::equal(data.begin(), data.end(), buffer)) << size << (random ? " random" : "");
            delete[] buffer;
        }
    }
}

TEST(CompressedFile, ReadsAStockStreamIntoALentBufferUpToItsSize) {
    const std::vector<unsigned char> data = sample(kChunk + 500, 3);
    const int whole = static_cast<int>(data.size());
    std::istringstream in(stockFile(data, whole));
    std::vector<unsigned char> lent(data.size());
    int size = 0;
    EXPECT_EQ(compressedFileToBuffer(in, size, lent.data(), whole), lent.data());
    EXPECT_EQ(lent, data);

    // A size field smaller than the data: the buffer holds its first bytes, nothing more is written.
    std::istringstream shorter(stockFile(data, 1000));
    std::vector<unsigned char> small(1000 + 64, 0xEE);
    ASSERT_EQ(compressedFileToBuffer(shorter, size, small.data(), 1000), small.data());
    EXPECT_EQ(size, 1000);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 1000, small.begin()));
    EXPECT_EQ(small[1000], 0xEE);

    // A stream without its final block and check value (ended at a full flush) is complete enough.
    z_stream z{};
    ASSERT_EQ(deflateInit(&z, 9), Z_OK);
    std::vector<unsigned char> packed(compressBound(data.size()) + 64);
    z.next_in = const_cast<unsigned char*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = packed.data();
    z.avail_out = static_cast<uInt>(packed.size());
    ASSERT_EQ(deflate(&z, Z_FULL_FLUSH), Z_OK);
    const std::string flushed = sizeField(whole) + std::string(packed.begin(), packed.begin() + z.total_out);
    deflateEnd(&z);
    std::istringstream atFlush(flushed);
    unsigned char* read = compressedFileToBuffer(atFlush, size, nullptr, whole);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), read));
    delete[] read;
}

TEST(CompressedFile, RefusesBadSizesAndDamagedStreams) {
    const std::vector<unsigned char> data = sample(5000, 4);
    const std::string good = stockFile(data, 5000);
    const struct {
        const char* name;
        std::string file;
    } cases[] = {{"empty file", ""},
                 {"cut-off size", std::string("\x10\0", 2)},
                 {"size 0", sizeField(0) + "x"},
                 {"negative size", sizeField(-5) + "x"},
                 {"size other than expected", stockFile(data, 4999)},
                 {"huge size", sizeField(0x7fffffff) + good.substr(4)},
                 {"stream cut in half", good.substr(0, good.size() / 2)},
                 {"stream without data", sizeField(5000)},
                 {"not a zlib stream", sizeField(5000) + std::string(50, '\x55')},
                 {"preset dictionary", sizeField(5000) + std::string("\x78\xbb\0\0\0\0", 6)}};
    for (const auto& c : cases) {
        {
            std::istringstream in(c.file);
            int size = 1;
            EXPECT_EQ(compressedFileToBuffer(in, size, nullptr, 5000), nullptr) << c.name;
        }
        // A lent buffer stays the caller's (the sanitizer build would see a free), and a
        // refused size writes nothing into it.
        std::istringstream in(c.file);
        int size = 0;
        std::vector<unsigned char> lent(5000, 0xEE);
        EXPECT_EQ(compressedFileToBuffer(in, size, lent.data(), 5000), nullptr) << c.name;
        if (size != 5000) {
            EXPECT_EQ(lent, std::vector<unsigned char>(5000, 0xEE)) << c.name;
        }
    }
}

// Takes `room` bytes, then fails like a full disk.
class FullDisk : public std::streambuf {
public:
    explicit FullDisk(size_t room) : room(room) {}
    size_t taken = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize n) override {
        const std::streamsize ok = std::min<std::streamsize>(n, static_cast<std::streamsize>(room - taken));
        taken += static_cast<size_t>(ok);
        return ok;
    }
    int overflow(int c) override { return taken < room ? (++taken, c) : traits_type::eof(); }

private:
    size_t room;
};

TEST(CompressedFile, ReportsWriteErrors) {
    const std::vector<unsigned char> data = sample(3 * kChunk, 5);
    for (size_t room : {size_t{0}, size_t{2}, size_t{4}, size_t{1000}, size_t{kChunk + 10}}) {
        FullDisk disk(room);
        std::ostream out(&disk);
        EXPECT_EQ(compressBufferToFile(out, const_cast<unsigned char*>(data.data()), 3 * kChunk), Z_ERRNO) << room;
    }
    FullDisk roomy(10 * kChunk);
    std::ostream out(&roomy);
    EXPECT_EQ(compressBufferToFile(out, const_cast<unsigned char*>(data.data()), 3 * kChunk), 0);
}

} // namespace
