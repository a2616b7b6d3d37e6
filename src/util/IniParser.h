// Byte-at-a-time state machine that splits INI text into raw (still escaped)
// section, key and value strings.
#pragma once

#include <cstdint>
#include <string>

class IniParser {
public:
    IniParser();

    // Feeds one byte. True when the byte completed an entry; section, key and
    // value then hold its raw texts until the next call.
    bool doStep(char c);

    int32_t state;       // 0 line start, 1 comment/rest of header, 2 section name, 3 key, 4 after '=', 5 value
    std::string section; // kept across entries until the next header
    std::string key;
    std::string value;
};
