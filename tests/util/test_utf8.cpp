#include "util/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

struct EncodeCase {
    uint32_t codePoint;
    std::string utf8;
};

} // namespace

TEST(Utf8Encode, SingleCodePoints) {
    const EncodeCase cases[] = {
        {0x41, "A"},
        {0x7F, bytes({0x7F})},
        {0x80, bytes({0xC2, 0x80})},
        {0xE9, bytes({0xC3, 0xA9})},
        {0x7FF, bytes({0xDF, 0xBF})},
        {0x800, bytes({0xE0, 0xA0, 0x80})},
        {0x20AC, bytes({0xE2, 0x82, 0xAC})},
        {0xD801, bytes({0xED, 0xA0, 0x81})}, // ordinary surrogates are encoded
        {0xFFFD, bytes({0xEF, 0xBF, 0xBD})},
        {0x10000, bytes({0xF0, 0x90, 0x80, 0x80})},
        {0x1F600, bytes({0xF0, 0x9F, 0x98, 0x80})},
        {0x10FFFF, bytes({0xF4, 0x8F, 0xBF, 0xBF})},
        {0x110000, "?"},
        {0xFFFE, "?"},
        {0xFFFF, "?"},
        {0xD800, "?"}, {0xDB7F, "?"}, {0xDB80, "?"}, {0xDBFF, "?"},
        {0xDC00, "?"}, {0xDF80, "?"}, {0xDFFF, "?"},
        {0xFFFFFFFFu, "?"}, // a negative wchar_t
    };
    for (const EncodeCase& c : cases) {
        const std::wstring w(1, static_cast<wchar_t>(c.codePoint));
        EXPECT_EQ(convertWStringToUtf8String(w), c.utf8) << std::hex << c.codePoint;
    }
}

TEST(Utf8Encode, StopsAtZeroCharacter) {
    std::wstring w = L"ab";
    w += L'\0';
    w += L"cd";
    EXPECT_EQ(convertWStringToUtf8String(w), "ab");
    EXPECT_EQ(convertWStringToUtf8String(L""), "");
}

TEST(Utf8Decode, ValidSequences) {
    EXPECT_EQ(convertUtf8ToWString("plain ASCII"), L"plain ASCII");
    EXPECT_EQ(convertUtf8ToWString(bytes({0x4B, 0xC3, 0xB6, 0x6C, 0x6E})), L"K\u00F6ln");
    EXPECT_EQ(convertUtf8ToWString(bytes({0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80})), L"\u20AC\U0001F600");
    EXPECT_EQ(convertUtf8ToWString(bytes({0xED, 0xA0, 0x81})), std::wstring(1, static_cast<wchar_t>(0xD801)));
    EXPECT_EQ(convertUtf8ToWString(""), L"");
}

TEST(Utf8Decode, InvalidAndTruncatedSequences) {
    const struct {
        std::string in;
        std::wstring out;
        const char* what;
    } cases[] = {
        {bytes({'a', 0xC3}), L"a?", "lone lead byte at the end"},
        {bytes({0xE2, 0x82, 'A'}), L"??A", "truncated three-byte form: lead and stray continuation"},
        {bytes({0xC3, 'x'}), L"?x", "lead byte before ASCII"},
        {bytes({0xC0, 0xAF}), L"?", "overlong '/'"},
        {bytes({0xC1, 0xBF}), L"?", "overlong two-byte"},
        {bytes({0xE0, 0x80, 0xAF}), L"?", "overlong three-byte"},
        {bytes({0xEF, 0xBF, 0xBF}), L"?", "U+FFFF"},
        {bytes({0xEF, 0xBF, 0xBE}), L"?", "U+FFFE"},
        {bytes({0xED, 0xA0, 0x80}), L"?", "marker surrogate D800"},
        {bytes({0xED, 0xBF, 0xBF}), L"?", "marker surrogate DFFF"},
        {bytes({0xF0, 0x8F, 0xBF, 0xBF}), L"?", "overlong four-byte"},
        {bytes({0xF4, 0x90, 0x80, 0x80}), L"?", "above U+10FFFF"},
        {bytes({0xF7, 0xBF, 0xBF, 0xBF}), L"?", "largest four-byte form"},
        {bytes({0x80}), L"?", "stray continuation"},
        {bytes({0xBF, 0x80, 'z'}), L"??z", "two stray continuations"},
        {bytes({0xF8, 0x88, 0x80, 0x80, 0x80, 'k'}), L"?k", "five-byte form"},
        {bytes({0xFC, 0x84, 0x80, 0x80, 0x80, 0x80, 'k'}), L"?k", "six-byte form"},
        {bytes({0xFF, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}), L"?", "six-byte form with 0xFF lead"},
        {bytes({0xF8, 0x88, 0x80, 0x80}), L"????", "truncated five-byte form"},
        {bytes({0xF0, 0x9F, 0x98}), L"???", "truncated four-byte form at the end"},
        {bytes({'a', 0, 'b'}), L"a", "stops at a 0 byte"},
        {bytes({0xC3, 0, 0xA9}), L"?", "a 0 byte is no continuation and ends the text"},
    };
    for (const auto& c : cases) EXPECT_EQ(convertUtf8ToWString(c.in), c.out) << c.what;
}

TEST(Utf8RoundTrip, EveryEncodableCodePoint) {
    std::wstring all;
    for (uint32_t c = 1; c <= 0x10FFFF; ++c) {
        const bool rejected = c == 0xFFFE || c == 0xFFFF || c == 0xD800 || c == 0xDB7F || c == 0xDB80 ||
                              c == 0xDBFF || c == 0xDC00 || c == 0xDF80 || c == 0xDFFF;
        if (!rejected) all += static_cast<wchar_t>(c);
    }
    EXPECT_EQ(convertUtf8ToWString(convertWStringToUtf8String(all)), all);
}

// Random bytes: never more characters than bytes, and whatever the decoder
// yields survives a further encode/decode unchanged.
TEST(Utf8RoundTrip, RandomBytesAreStable) {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> byte(1, 255);
    for (int round = 0; round < 2000; ++round) {
        std::string in;
        const int len = round % 40;
        for (int i = 0; i < len; ++i) {
            // Favour bytes that start or continue sequences.
            int b = byte(rng);
            if (i % 3 != 0) b = 0x80 | (b & 0x3F);
            in += static_cast<char>(b);
        }
        const std::wstring decoded = convertUtf8ToWString(in);
        ASSERT_LE(decoded.size(), in.size());
        ASSERT_EQ(convertUtf8ToWString(convertWStringToUtf8String(decoded)), decoded);
    }
}
