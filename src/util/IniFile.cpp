#include "util/IniFile.h"
#include "util/misc.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/AtomicFile.h"
#include "util/IniParser.h"

namespace {

// Feeds text to a parser and stores every completed entry, unescaped, into the sections.
class IniReader {
public:
    explicit IniReader(IniFile::SectionMap& sections) : sections(sections) {}

    void feed(const char* data, size_t size) {
        for (size_t i = 0; i < size; ++i)
            if (parser.doStep(data[i])) store();
    }

    // A last entry without a line end is complete too.
    void finish() {
        if (parser.doStep('\n')) store();
    }

private:
    void store() {
        // Entries of one section usually follow each other: look the section up once.
        if (!current || parser.section != currentRawName) {
            currentRawName = parser.section;
            current = &sections[unescapeIniStrings(parser.section)];
        }
        (*current)[unescapeIniStrings(parser.key)] = unescapeIniStrings(parser.value);
    }

    IniFile::SectionMap& sections;
    IniParser parser;
    std::string currentRawName;
    IniFile::Section* current = nullptr;
};


char escapeFor(char c) {
    switch (c) {
    case '\t': return 't';
    case '\n': return 'n';
    case '\r': return 'r';
    case ' ': return ' ';
    case '#': return '#';
    case ';': return ';';
    case '\\': return '\\';
    case '[': return '0';
    case ']': return '1';
    case '=': return '2';
    default: return 0;
    }
}

// The byte that a backslash followed by c stands for; 0 for an unknown escape.
char unescapeFor(char c) {
    switch (c) {
    case 't': return '\t';
    case 'n': return '\n';
    case 'r': return '\r';
    case ' ': return ' ';
    case '#': return '#';
    case ';': return ';';
    case '\\': return '\\';
    case '0': return '[';
    case '1': return ']';
    case '2': return '=';
    default: return 0;
    }
}

const std::string& emptyString() {
    static const std::string empty;
    return empty;
}

} // namespace

std::string escapeIniStrings(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        const char e = escapeFor(c);
        if (e) {
            out += '\\';
            out += e;
        } else {
            out += c;
        }
    }
    return out;
}

std::string unescapeIniStrings(const std::string& text) {
    if (text.find('\\') == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (i + 1 == text.size()) return text;
        const char u = unescapeFor(text[++i]);
        if (!u) return text;
        out += u;
    }
    return out;
}

IniFile::IniFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return;
    IniReader reader(sections);
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) reader.feed(buffer, n);
    std::fclose(f);
    reader.finish();
}

void IniFile::setFromString(const char* text) {
    IniReader reader(sections);
    if (text) {
        size_t n = 0;
        while (text[n]) ++n;
        reader.feed(text, n);
    }
    reader.finish();
}

std::string IniFile::toString() const {
    std::string out;
    for (const auto& section : sections) {
        if (!section.first.empty()) {
            out += '[';
            out += escapeIniStrings(section.first);
            out += "]\n";
        }
        for (const auto& entry : section.second) {
            out += escapeIniStrings(entry.first);
            out += " = ";
            out += escapeIniStrings(entry.second);
            out += '\n';
        }
        out += '\n';
    }
    return out;
}

void IniFile::print() const {
    const std::string text = toString();
    std::fwrite(text.data(), 1, text.size(), stdout);
}

int IniFile::removeSaveLeftovers(const std::string& folder) { return removeAtomicSaveLeftovers(folder); }

bool IniFile::save(const std::string& path) const { return replaceFileAtomically(path, toString()); }

const std::string& IniFile::get(const std::string& section, const std::string& key) const {
    return get(section, key, emptyString());
}

const std::string& IniFile::get(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
    const auto s = sections.find(section);
    if (s == sections.end()) return defaultValue;
    const auto k = s->second.find(key);
    return k == s->second.end() ? defaultValue : k->second;
}

void IniFile::set(const std::string& section, const std::string& key, const std::string& value) {
    sections[section][key] = value;
}

bool IniFile::isAvailable(const std::string& section, const std::string& key) const {
    const auto s = sections.find(section);
    return s != sections.end() && s->second.count(key) != 0;
}

bool IniFile::isSectionAvailable(const std::string& section) const { return sections.count(section) != 0; }

const IniFile::Section& IniFile::getSection(const std::string& section) const {
    static const Section emptyMap;
    const auto s = sections.find(section);
    return s == sections.end() ? emptyMap : s->second;
}

void IniFile::setSection(const std::string& section, const Section& values) { sections[section] = values; }

void IniFile::removeSection(const std::string& section) { sections.erase(section); }

void IniFile::removeValue(const std::string& section, const std::string& key) { sections[section].erase(key); }

void IniFile::moveSection(const std::string& source, const std::string& target) {
    if (source == target) return;
    Section moved = std::move(sections[source]);
    sections.erase(source);
    sections[target] = std::move(moved);
}

IniIterator* IniFile::createNewIterator() const { return new IniIterator(&sections); }

const std::string& getFromIniSection(const IniFile::Section& section, const std::string& key,
                                     const std::string& defaultValue) {
    const auto k = section.find(key);
    return k == section.end() ? defaultValue : k->second;
}

bool getFromIniSection(const IniFile::Section& section, const std::string& key, bool defaultValue) {
    const auto k = section.find(key);
    return k == section.end() ? defaultValue : convertStringTo<int>(k->second) != 0;
}

std::wstring getFromIniSection(const IniFile::Section& section, const std::string& key,
                               const std::wstring& defaultValue) {
    const auto k = section.find(key);
    return k == section.end() ? defaultValue : convertUtf8ToWString(k->second);
}

std::string getFromIniSection(const IniFile::Section& section, const std::string& key, const char* defaultValue) {
    const auto k = section.find(key);
    if (k != section.end()) return k->second;
    return defaultValue ? std::string(defaultValue) : std::string();
}

std::wstring getFromIniSection(const IniFile::Section& section, const std::string& key,
                               const wchar_t* defaultValue) {
    return getFromIniSection(section, key, defaultValue ? std::wstring(defaultValue) : std::wstring());
}

void setToIniSection(IniFile::Section& section, const std::string& key, bool value) {
    section[key] = convertToString<int>(value ? 1 : 0);
}

void setToIniSection(IniFile::Section& section, const std::string& key, const std::string& value) {
    section[key] = value;
}

void setToIniSection(IniFile::Section& section, const std::string& key, const std::wstring& value) {
    section[key] = convertWStringToUtf8String(value);
}

void setToIniSection(IniFile::Section& section, const std::string& key, const char* value) {
    section[key] = value ? value : "";
}

void setToIniSection(IniFile::Section& section, const std::string& key, const wchar_t* value) {
    setToIniSection(section, key, value ? std::wstring(value) : std::wstring());
}
