// Layouts written as words for table tests: "A0 B1 C2p" is one panel per
// word, with the kind letter (its FactoryIndex and FactoryName), the page and
// "p" for a portrait panel, in sections P0, P1, ...
#pragma once

#include "util/IniFile.h"

#include <cstdlib>
#include <sstream>
#include <string>

inline IniFile layoutOf(const std::string& words) {
    IniFile file;
    std::istringstream in(words);
    std::string word;
    int n = 0;
    while (in >> word) {
        const std::string s = "P" + std::to_string(n++);
        file.set(s, "FactoryName", word.substr(0, 1));
        file.set(s, "FactoryIndex", std::to_string(word[0] - 'A'));
        const bool portrait = word.back() == 'p';
        file.set(s, "Page", word.substr(1, word.size() - 1 - (portrait ? 1 : 0)));
        file.set(s, "Portrait", portrait ? "1" : "0");
    }
    if (n > 0) file.set("", "PanelCount", std::to_string(n));
    return file;
}

// The counted sections of a layout in the same form.
inline std::string wordsOf(const IniFile& file) {
    std::string out;
    const int n = std::atoi(file.get("", "PanelCount").c_str());
    for (int i = 0; i < n; ++i) {
        const std::string s = "P" + std::to_string(i);
        if (!out.empty()) out += " ";
        out += file.get(s, "FactoryName") + file.get(s, "Page") + (file.get(s, "Portrait") == "1" ? "p" : "");
    }
    return out;
}
