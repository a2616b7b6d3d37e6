#include "util/IniParser.h"

IniParser::IniParser() : state(0) {}

namespace {

// Drops the blanks and tabs before the '=' of a key. The writer escapes a blank
// at the end of a key as backslash-blank, so a blank that follows an odd run of
// backslashes belongs to the key and is kept.
void trimKey(std::string& key) {
    const size_t end = key.find_last_not_of(" \t");
    const size_t kept = end == std::string::npos ? 0 : end + 1;
    if (kept < key.size() && key[kept] == ' ') {
        size_t backslashes = 0;
        while (backslashes < kept && key[kept - 1 - backslashes] == '\\') ++backslashes;
        if (backslashes % 2 == 1) {
            key.resize(kept + 1);
            return;
        }
    }
    key.resize(kept);
}

} // namespace

bool IniParser::doStep(char c) {
    switch (state) {
    case 0:
        key.clear();
        value.clear();
        switch (c) {
        case ';':
        case '#':
            state = 1;
            break;
        case '[':
            section.clear();
            state = 2;
            break;
        case '\t':
        case '\n':
        case '\r':
        case ' ':
            break;
        case '=':
            // An entry with an empty key (written as " = value").
            state = 4;
            break;
        default:
            key += c;
            state = 3;
            break;
        }
        return false;
    case 1:
        if (c == '\n') state = 0;
        return false;
    case 2:
        if (c == ']')
            state = 1;
        else
            section += c;
        return false;
    case 3:
        if (c == '=') {
            trimKey(key);
            state = 4;
        } else {
            key += c;
        }
        return false;
    case 4:
        switch (c) {
        case '\t':
        case '\r':
        case ' ':
            return false;
        case '\n':
            state = 0;
            return true;
        default:
            value += c;
            state = 5;
            return false;
        }
    case 5:
        if (c == '\n') {
            state = 0;
            return true;
        }
        if (c != '\r') value += c;
        return false;
    default:
        state = 0;
        return false;
    }
}
