// Base64 of binary bytes: the RFC 4648 test vectors both ways, every byte
// value, and the texts that are refused whole.
#include "util/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Base64, TheStandardVectorsAndEveryByteGoBothWays) {
    const std::pair<std::string, std::string> vectors[] = {{"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},   {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    for (const auto& v : vectors) {
        EXPECT_EQ(encodeBase64(v.first), v.second);
        std::string bytes = "left over";
        ASSERT_TRUE(decodeBase64(v.second, bytes)) << v.second;
        EXPECT_EQ(bytes, v.first);
    }
    std::string all;
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    for (size_t cut = 0; cut < 4; ++cut) {
        const std::string part = all.substr(cut);
        std::string back;
        ASSERT_TRUE(decodeBase64(encodeBase64(part), back));
        EXPECT_EQ(back, part);
    }
    EXPECT_EQ(encodeBase64(std::string("\xff\xfe\x00", 3)), "//4A") << "the last two letters of the alphabet";
}

TEST(Base64, AnythingButAWholePaddedTextIsRefusedAndGivesNoBytes) {
    for (const char* text : {"Zg", "Zg=", "Zm9vY", "Zg==Zg==", "Zm 9v", "Zm9v\n", "Z===", "=Zg=", "Zm9*", "Zh==",
                             "Zm9=", "Zg=a"}) {
        std::string bytes = "left over";
        EXPECT_FALSE(decodeBase64(text, bytes)) << text;
        EXPECT_TRUE(bytes.empty()) << text;
    }
}

}  // namespace
