// The one record grammar of phrase files, the language list and settings
// descriptors: fields separated by ",", records ended by ";", a backslash makes
// the next character literal ("\n" is a line feed). Leading blanks of a field
// and all line breaks outside escapes carry no meaning.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace irr { namespace io { class IFileSystem; } }

class UnicodeCfgParser {
public:
    // maxFields: fields per record (at least 1); fields a record does not reach stay empty.
    // The text after the last "," or ";" is lost unless keepUnterminatedField is set: then
    // a last record without its ";" keeps the field it ends in.
    explicit UnicodeCfgParser(unsigned int maxFields, bool keepUnterminatedField = false);

    // Replaces the result by the records of the text.
    void parse(const std::wstring& text);
    // Reads the file through the engine's file system as UTF-8 and parses it;
    // false, with the result untouched, when the file cannot be opened.
    bool parseFromUTF8File(irr::io::IFileSystem* fileSystem, const char* path);

    const std::vector<std::vector<std::wstring>>& getResult() const { return result; }

private:
    void reportOverlongRecord(const std::vector<std::wstring>& record) const;

    unsigned int maxFields;
    bool keepUnterminatedField;
    std::vector<std::vector<std::wstring>> result;
};

// Writes each character of text found at position k of charsToEscape as
// escapeChar followed by replacements[k]; all others are copied.
template <typename Char>
std::basic_string<Char> escapeString(const std::basic_string<Char>& text, const std::basic_string<Char>& charsToEscape,
                                     const std::basic_string<Char>& replacements, Char escapeChar) {
    size_t escaped = 0;
    for (Char c : text) {
        if (charsToEscape.find(c) != std::basic_string<Char>::npos) ++escaped;
    }
    if (escaped == 0) return text;
    std::basic_string<Char> out;
    out.reserve(text.size() + escaped);
    for (Char c : text) {
        const size_t k = charsToEscape.find(c);
        if (k == std::basic_string<Char>::npos) {
            out.push_back(c);
        } else {
            out.push_back(escapeChar);
            out.push_back(replacements[k]);
        }
    }
    return out;
}

// The text written so that UnicodeCfgParser reads it back as one field
// (leading blanks and carriage returns are still lost).
std::wstring escapeForUnicodeCfgParser(const std::wstring& text);
