// Conversions between UTF-8 byte strings and wide text (one code point per wchar_t).
#pragma once

#include <cstdint>
#include <string>

// Encodes wide text as UTF-8. A 0 character ends the text; code points that
// cannot be encoded (above 0x10FFFF, the non-characters 0xFFFE and 0xFFFF and
// the marker surrogates) become '?'.
std::string convertWStringToUtf8String(const std::wstring& text);

// Appends one code point as UTF-8, with the same '?' for what cannot be encoded.
void appendCodePointAsUtf8(std::string& out, uint32_t codePoint);

// Decodes UTF-8 into wide text. A 0 byte ends the text; every malformed,
// overlong or truncated sequence becomes '?', and decoding goes on after it,
// so the result never has more characters than the input has bytes.
std::wstring convertUtf8ToWString(const std::string& text);
