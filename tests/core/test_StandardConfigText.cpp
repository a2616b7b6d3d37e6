// The standard configuration is a data file built into the program: what the
// program carries must be that file, byte for byte, and the text that every
// earlier version carried (its SHA-256 pins it).
#include "core/StandardConfig.h"
#include "util/sha2.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

TEST(StandardConfigText, EmbeddedTextIsTheDataFileByteForByte) {
    std::ifstream file(QUARVEN_SOURCE_DIR "/src/core/data/standardConfig.ini", std::ios::binary);
    ASSERT_TRUE(file.is_open());
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::string embedded(standardConfigINI);
    EXPECT_EQ(embedded.size(), bytes.str().size());
    EXPECT_TRUE(embedded == bytes.str());
    // No byte of the file is lost at an embedded NUL.
    EXPECT_EQ(std::strlen(standardConfigINI), bytes.str().size());
}

TEST(StandardConfigText, TextIsUnchanged) {
    EXPECT_EQ(sha256(standardConfigINI), "c78db39a0eddf47b06a4927aa9206ced5611281c6b367e25d097fe0b9fa59a61");
}
