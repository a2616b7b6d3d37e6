#include "util/StringHelpers.h"

#include <cmath>
#include <cstdint>
#include <limits>

Widen<wchar_t> to_wstring;

std::wstring convertStringToWString(const std::string& text) { return to_wstring(text); }

std::string convertWStringToString(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) out += static_cast<char>(static_cast<uint32_t>(c) & 0xFF);
    return out;
}

std::string stripSpaces(std::string text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string convertStringToUpper(const std::string& text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

size_t lastSeparator(const std::string& path) { return path.find_last_of("/\\"); }

} // namespace

bool isADouble(const std::string& text) {
    int points = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (++points > 1) return false;
        } else if (!isDigit(c) && !(i == 0 && c == '-')) {
            return false;
        }
    }
    return true;
}

bool isAnInteger(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (!isDigit(text[i]) && !(i == 0 && text[i] == '-')) return false;
    return true;
}

bool isPositiveInteger(const std::string& text) {
    for (char c : text)
        if (!isDigit(c)) return false;
    return true;
}

std::string stripDir(const std::string& path) {
    const size_t pos = lastSeparator(path);
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string stripFile(const std::string& path) {
    const size_t pos = lastSeparator(path);
    return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

std::string stripExt(const std::string& path) {
    const size_t pos = path.rfind('.');
    return pos == std::string::npos ? path : path.substr(0, pos);
}

std::string getExt(const std::string& path) {
    const size_t pos = path.rfind('.');
    return pos == std::string::npos ? std::string() : path.substr(pos + 1);
}

std::string cleanPath(const std::string& path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path)
        if (!(c == '/' && !out.empty() && out.back() == '/')) out += c;
    return out;
}

std::string LatLongToString(double degrees) {
    // Truncate in double first: converting NaN or a huge value to int is undefined.
    const double whole = std::trunc(degrees);
    std::string text;
    if (std::isfinite(whole) && std::fabs(whole) <= std::numeric_limits<int>::max())
        text = convertToString<int>(static_cast<int>(whole));
    else
        text = convertToString<double>(whole);
    return text + "  " + convertToString<double>(60.0 * (degrees - whole)) + "'";
}

std::list<std::string> parseSeparatedString(const std::string& text, char separator) {
    std::list<std::string> pieces;
    parseSeparatedString(pieces, text, separator);
    return pieces;
}

std::wstring shortenedToWidth(const std::wstring& text, int width, const std::function<int(const std::wstring&)>& widthOf) {
    if (widthOf(text) <= width) return text;
    // The widths grow with the length: the longest fitting beginning by halving.
    size_t fits = 0, over = text.size();
    while (over - fits > 1) {
        const size_t middle = (fits + over) / 2;
        if (widthOf(text.substr(0, middle) + L"\u2026") <= width) fits = middle;
        else over = middle;
    }
    std::wstring kept = text.substr(0, fits);
    while (!kept.empty() && kept.back() == L' ') kept.pop_back();
    return kept + L"\u2026";
}
