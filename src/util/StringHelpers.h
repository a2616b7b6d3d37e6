// Text helpers: narrow/wide conversion, numbers <-> text in the classic locale,
// path and file-name pieces, checks for typed-in numbers and separated lists.
// Nothing here throws or reports errors; every input has a defined result.
#pragma once

#include <functional>
#include <list>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>

#include "util/utf8.h"

// Widens bytes to characters of CharT through the ctype facet of the locale
// that was global when the object was built. Bytes of 0x80 and above have no
// counterpart in that (classic) locale; they keep their value, as in Latin-1.
template <class CharT, class Traits = std::char_traits<CharT>, class Alloc = std::allocator<CharT>>
class Widen {
public:
    Widen() : loc(), facet(&std::use_facet<std::ctype<CharT>>(loc)) {}

    std::basic_string<CharT, Traits, Alloc> operator()(const std::string& bytes) const {
        std::basic_string<CharT, Traits, Alloc> out;
        out.reserve(bytes.size());
        for (char b : bytes) {
            const unsigned char u = static_cast<unsigned char>(b);
            out += u < 0x80 ? facet->widen(b) : static_cast<CharT>(u);
        }
        return out;
    }

private:
    std::locale loc;                  // keeps the facet alive
    const std::ctype<CharT>* facet;
};

// Built before main from the start-up (classic) locale; later locale changes do not affect it.
extern Widen<wchar_t> to_wstring;

// One wide character per byte (through to_wstring).
std::wstring convertStringToWString(const std::string& text);

// The text as it fits `width` by `widthOf` (a font's measure): whole when it
// fits, else its longest beginning that fits with "\u2026" after it (a list
// row cut at its edge without a mark reads as a whole, shorter name).
std::wstring shortenedToWidth(const std::wstring& text, int width, const std::function<int(const std::wstring&)>& widthOf);
// One byte per wide character: the low 8 bits of each code point.
std::string convertWStringToString(const std::wstring& text);

// Numbers to text with default stream formatting in the classic locale
// (integers plain decimal, floating point as printf "%g").
template <class T>
std::string convertToString(T value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

template <class T>
std::wstring convertToWString(T value) {
    std::wostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// Fixed notation with exactly `decimals` digits after the point (printf "%.*f");
// a negative count is taken as 0.
template <class CharT>
std::basic_string<CharT> roundToString(double value, int decimals) {
    std::basic_ostringstream<CharT> out;
    out.imbue(std::locale::classic());
    out.setf(std::ios_base::fixed, std::ios_base::floatfield);
    out.precision(decimals < 0 ? 0 : decimals);
    out << value;
    return out.str();
}

// Text to number by stream extraction in the classic locale: leading white space
// skipped, the longest numeric prefix used, 0 when there is none, out-of-range
// values clamped to the type's limits.
template <class T>
T convertStringTo(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    T value = 0;
    in >> value;
    return value;
}

template <class T>
T convertWStringTo(const std::wstring& text) {
    std::wistringstream in(text);
    in.imbue(std::locale::classic());
    T value = 0;
    in >> value;
    return value;
}

// Byte-wise prefix/suffix tests; the second argument is not used for deduction,
// so a literal can be passed with a std::string.
template <class S>
bool isStringPrefixEqual(const S& text, const std::enable_if_t<true, S>& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

template <class S>
bool isStringSuffixEqual(const S& text, const std::enable_if_t<true, S>& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The path with a trailing '/' (only '/' counts as a separator here).
template <class CharT>
std::basic_string<CharT> appendMissingPathDelimeter(const std::basic_string<CharT>& path) {
    const CharT slash = static_cast<CharT>('/');
    if (!path.empty() && path.back() == slash) return path;
    return path + slash;
}

// Every occurrence of `from` replaced by `to`, left to right without overlap:
// the scan goes on behind each replacement, so replaced text is never searched
// again ("aaa", "aa" -> "b" gives "ba"). An empty `from` changes nothing.
// Only the text decides the string type, so literals can be passed.
template <class S>
S replaceString(const S& text, const std::enable_if_t<true, S>& from, const std::enable_if_t<true, S>& to) {
    if (from.empty() || from.size() > text.size()) return text;
    S out;
    typename S::size_type p = 0;
    for (typename S::size_type hit = text.find(from); hit != S::npos; hit = text.find(from, p)) {
        out.append(text, p, hit - p);
        out += to;
        p = hit + from.size();
    }
    if (p == 0) return text;
    out.append(text, p, S::npos);
    return out;
}

std::string stripSpaces(std::string text);          // blanks (byte 32) only
std::string convertStringToUpper(const std::string& text); // ASCII letters only

// Checks for typed-in numbers; all accept the empty text and a lone sign or point.
bool isADouble(const std::string& text);
bool isAnInteger(const std::string& text);
bool isPositiveInteger(const std::string& text);

// File-name pieces; '/' and '\' both separate directories.
std::string stripDir(const std::string& path);  // after the last separator
std::string stripFile(const std::string& path); // up to and including the last separator
std::string stripExt(const std::string& path);  // before the last '.'
std::string getExt(const std::string& path);    // after the last '.'
std::string cleanPath(const std::string& path); // runs of '/' collapsed to one

// Degrees and minutes of one coordinate: degrees, two blanks, minutes, apostrophe.
std::string LatLongToString(double degrees);

// Splits at every separator. Empty pieces between separators are kept; a
// trailing separator adds no empty piece; the empty text gives no piece.
std::list<std::string> parseSeparatedString(const std::string& text, char separator);

template <class List>
void parseSeparatedString(List& list, const std::string& text, char separator) {
    std::string piece;
    for (char c : text) {
        if (c == separator) {
            list.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) list.push_back(piece);
}
