#include "terrain/TerrainIndexFile.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <fstream>

namespace {

// Decimal int at the start of the line after blanks, tabs and carriage
// returns; the rest of the line is ignored, no digits give 0, and values
// beyond int saturate.
int parseId(const std::string& line) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    long long value = 0;
    for (; i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])); ++i) {
        value = value * 10 + (line[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

void writeTIFile(std::string path, std::string text, std::list<int> ids, std::string tail) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out << "0\n" << text << '\n';
    for (int id : ids) out << id << '\n';
    out << tail;
}

std::list<int> parseTIFile(std::string path, std::string* text, std::string* tail) {
    std::list<int> ids;
    std::string version, readText, line;
    std::ifstream in(path, std::ios::binary);
    char c;
    while (in && in.get(c)) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (version.empty()) {
            version = line;
            if (version != "0") {
                std::printf("Error: Wrong format.\n");
                return {};
            }
        } else if (readText.empty()) {
            readText = line;
        } else {
            ids.push_back(parseId(line));
        }
        line.clear();
    }
    if (text) *text = readText;
    if (tail) *tail = line;
    return ids;
}
