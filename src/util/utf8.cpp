#include "util/utf8.h"

#include <cstdint>

namespace {

// Surrogate values that neither the encoder nor the decoder lets through.
bool isRejectedSurrogate(uint32_t c) {
    switch (c) {
    case 0xD800: case 0xDB7F: case 0xDB80: case 0xDBFF:
    case 0xDC00: case 0xDF80: case 0xDFFF:
        return true;
    default:
        return false;
    }
}

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

} // namespace

void appendCodePointAsUtf8(std::string& out, uint32_t c) {
    if (c > 0x10FFFF || c == 0xFFFE || c == 0xFFFF || isRejectedSurrogate(c)) {
        out += '?';
    } else if (c <= 0x7F) {
        out += static_cast<char>(c);
    } else if (c <= 0x7FF) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c <= 0xFFFF) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string convertWStringToUtf8String(const std::wstring& text) {
    std::string out;
    out.reserve(text.size() * 4);
    for (wchar_t wc : text) {
        const uint32_t c = static_cast<uint32_t>(wc);
        if (c == 0) break;
        appendCodePointAsUtf8(out, c);
    }
    return out;
}

std::wstring convertUtf8ToWString(const std::string& text) {
    std::wstring out;
    out.reserve(text.size() + 1);
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b0 = static_cast<unsigned char>(text[i]);
        if (b0 == 0) break;
        if (b0 < 0x80) {
            out += static_cast<wchar_t>(b0);
            ++i;
            continue;
        }
        // Number of continuation bytes the lead byte asks for; 0 for a stray continuation byte.
        size_t extra = 0;
        if (b0 >= 0xFC) extra = 5;
        else if (b0 >= 0xF8) extra = 4;
        else if (b0 >= 0xF0) extra = 3;
        else if (b0 >= 0xE0) extra = 2;
        else if (b0 >= 0xC0) extra = 1;
        if (extra == 0) {
            out += L'?';
            ++i;
            continue;
        }
        bool complete = i + extra < n;
        for (size_t k = 1; complete && k <= extra; ++k)
            complete = isContinuation(static_cast<unsigned char>(text[i + k]));
        if (!complete) {
            // Re-read the following bytes as the start of the next character.
            out += L'?';
            ++i;
            continue;
        }
        uint32_t c = 0;
        bool valid = false;
        const auto cont = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(text[i + k]) - 0x80); };
        switch (extra) {
        case 1:
            c = ((b0 - 0xC0u) << 6) | cont(1);
            valid = c >= 0x80;
            break;
        case 2:
            c = ((b0 - 0xE0u) << 12) | (cont(1) << 6) | cont(2);
            valid = c >= 0x800 && c != 0xFFFE && c != 0xFFFF && !isRejectedSurrogate(c);
            break;
        case 3:
            c = ((b0 - 0xF0u) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3);
            valid = c >= 0x10000 && c <= 0x10FFFF;
            break;
        default:
            // Five- and six-byte forms can only hold values beyond Unicode.
            break;
        }
        out += valid ? static_cast<wchar_t>(c) : L'?';
        i += extra + 1;
    }
    return out;
}
