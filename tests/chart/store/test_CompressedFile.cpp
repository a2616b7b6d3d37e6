#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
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
            unsigned char* buffer = compressedFileToBuffer(in, readSize, nullptr);
            ASSERT_NE(buffer, nullptr) << size;
            EXPECT_EQ(readSize, size);
            EXPECT_TRUE(std::equal(data.begin(), data.end(), buffer)) << size << (random ? " random" : "");
            delete[] buffer;
        }
    }
}

TEST(CompressedFile, ReadsAStockStreamIntoALentBufferUpToItsSize) {
    const std::vector<unsigned char> data = sample(kChunk + 500, 3);
    std::istringstream in(stockFile(data, static_cast<int32_t>(data.size())));
    std::vector<unsigned char> lent(data.size());
    int size = 0;
    EXPECT_EQ(compressedFileToBuffer(in, size, lent.data()), lent.data());
    EXPECT_EQ(lent, data);

    // A size field smaller than the data: the buffer holds its first bytes, nothing more is written.
    std::istringstream shorter(stockFile(data, 1000));
    unsigned char* part = compressedFileToBuffer(shorter, size, nullptr);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(size, 1000);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 1000, part));
    delete[] part;

    // A cut-off stream gives what it holds: its end is not required.
    const std::string whole = stockFile(data, static_cast<int32_t>(data.size()));
    std::istringstream cut(whole.substr(0, whole.size() / 2));
    unsigned char* head = compressedFileToBuffer(cut, size, nullptr);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head[0], data[0]);
    delete[] head;
}

TEST(CompressedFile, RefusesBadSizesAndDamagedStreams) {
    const struct {
        const char* name;
        std::string file;
    } cases[] = {{"empty file", ""},
                 {"cut-off size", std::string("\x10\0", 2)},
                 {"size 0", sizeField(0) + "x"},
                 {"negative size", sizeField(-5) + "x"},
                 {"not a zlib stream", sizeField(100) + std::string(50, '\x55')},
                 {"preset dictionary", sizeField(100) + std::string("\x78\xbb\0\0\0\0", 6)}};
    for (const auto& c : cases) {
        std::istringstream in(c.file);
        int size = 1;
        EXPECT_EQ(compressedFileToBuffer(in, size, nullptr), nullptr) << c.name;
    }
    // A damaged stream releases a lent buffer too (it must come from new[]; the sanitizer build checks it).
    std::istringstream in(sizeField(100) + std::string(50, '\x55'));
    int size = 0;
    EXPECT_EQ(compressedFileToBuffer(in, size, new unsigned char[100]), nullptr);
    EXPECT_EQ(size, 100);
}

} // namespace
