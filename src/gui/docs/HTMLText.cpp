#include "gui/docs/HTMLText.h"

#include <cstdio>

std::string escapeHTMLText(const std::string& text) {
    if (text.empty()) return "<br>";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\n': out += "<br>"; break;
            case '"': out += "&quot;"; break;
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out.push_back(c); break;
        }
    }
    return out;
}

std::string hexByte(unsigned value) {
    static const char digits[] = "0123456789abcdef";
    return std::string{digits[(value >> 4) & 15u], digits[value & 15u]};
}

void printIndent(int depth) {
    for (int i = 0; i < depth; ++i) std::fputc('-', stdout);
}
