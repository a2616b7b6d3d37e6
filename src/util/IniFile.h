// In-memory INI file: named sections of key/value byte strings (UTF-8 by
// convention), both ordered byte-wise, so the unnamed section comes first.
//
// Text format: "[name]" header lines, "key = value" entries, ';' or '#'
// comment lines, LF line ends (CR is dropped on reading). Tab, LF, CR, blank,
// '#', ';' and backslash are written as a backslash escape, '[' ']' '=' as
// "\0" "\1" "\2", so every byte except NUL survives a save and a reload.
#pragma once

#include <map>
#include <string>
#include <type_traits>

#include "util/IniIterator.h"
#include "util/StringHelpers.h"

class IniFile {
public:
    using Section = std::map<std::string, std::string>;
    using SectionMap = std::map<std::string, Section>;

    IniFile() = default;
    // Reads the file; one that cannot be opened gives an empty IniFile.
    explicit IniFile(const std::string& path);

    // Parses the text up to its NUL and merges its entries into this file.
    void setFromString(const char* text);

    std::string toString() const;
    void print() const;

    // Replaces the file at the path with toString(). The text goes to a
    // temporary file beside it, is flushed to disk and renamed over the old
    // file, so a crash or a full disk never leaves a half-written file.
    // False when anything failed; the old file is then untouched. A symbolic
    // link stays: the file it points to (through further links) is replaced,
    // or created when it does not exist yet.
    bool save(const std::string& path) const;

    // Removes the temporary files that saves into the folder left behind when
    // their program was killed mid-save (their process is gone); a save
    // running now keeps its own. The number removed.
    static int removeSaveLeftovers(const std::string& folder);

    // Missing section or key: a shared empty string, or the caller's own default.
    const std::string& get(const std::string& section, const std::string& key) const;
    const std::string& get(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    void set(const std::string& section, const std::string& key, const std::string& value);

    bool isAvailable(const std::string& section, const std::string& key) const;
    bool isSectionAvailable(const std::string& section) const;

    const Section& getSection(const std::string& section) const;
    void setSection(const std::string& section, const Section& values);
    void removeSection(const std::string& section);
    // Creates the section (empty) when it does not exist.
    void removeValue(const std::string& section, const std::string& key);
    // The target becomes a copy of the source (empty when missing), then the source is removed.
    void moveSection(const std::string& source, const std::string& target);

    // Stands on the first key of the first section; the caller deletes it.
    IniIterator* createNewIterator() const;

    // Exposed for code that walks or edits the sections directly.
    SectionMap sections;
};

std::string escapeIniStrings(const std::string& text);
// Resolves the escapes; a text with an unknown escape or a trailing backslash
// is returned unchanged (so Windows paths such as C:\data stay as written).
std::string unescapeIniStrings(const std::string& text);

// Typed access to one section.
const std::string& getFromIniSection(const IniFile::Section& section, const std::string& key,
                                     const std::string& defaultValue);
// True when the stored value reads as a non-zero integer ("1", "2"; not "true").
bool getFromIniSection(const IniFile::Section& section, const std::string& key, bool defaultValue);
std::wstring getFromIniSection(const IniFile::Section& section, const std::string& key,
                               const std::wstring& defaultValue);
// Literal defaults would otherwise convert to bool and pick the flag overload.
std::string getFromIniSection(const IniFile::Section& section, const std::string& key, const char* defaultValue);
std::wstring getFromIniSection(const IniFile::Section& section, const std::string& key,
                               const wchar_t* defaultValue);

void setToIniSection(IniFile::Section& section, const std::string& key, bool value); // "1" or "0"
void setToIniSection(IniFile::Section& section, const std::string& key, const std::string& value);
void setToIniSection(IniFile::Section& section, const std::string& key, const std::wstring& value); // as UTF-8
void setToIniSection(IniFile::Section& section, const std::string& key, const char* value);
void setToIniSection(IniFile::Section& section, const std::string& key, const wchar_t* value);

// Numbers are stored as their decimal text.
template <class T, std::enable_if_t<std::is_arithmetic<T>::value && !std::is_same<T, bool>::value, int> = 0>
void setToIniSection(IniFile::Section& section, const std::string& key, T value) {
    section[key] = convertToString<T>(value);
}
