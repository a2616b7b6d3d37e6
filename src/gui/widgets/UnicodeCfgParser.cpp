#include "gui/widgets/UnicodeCfgParser.h"

#include "util/utf8.h"

#include <IFileSystem.h>
#include <IReadFile.h>

#include <iostream>

UnicodeCfgParser::UnicodeCfgParser(unsigned int maxFields, bool keepUnterminatedField)
    : maxFields(maxFields == 0 ? 1 : maxFields), keepUnterminatedField(keepUnterminatedField) {}

void UnicodeCfgParser::parse(const std::wstring& text) {
    result.clear();
    if (text.empty()) return;
    result.emplace_back(maxFields);
    std::wstring field;
    size_t index = 0;
    bool escape = false;
    bool fieldStart = true;
    for (wchar_t c : text) {
        if (escape) {
            field.push_back(c == L'n' ? L'\n' : c);
            escape = false;
        } else if (c == L',' || c == L';') {
            if (index < maxFields) {
                result.back()[index] = field;
            } else {
                reportOverlongRecord(result.back());
            }
            field.clear();
            fieldStart = true;
            if (c == L',') {
                ++index;
            } else {
                result.emplace_back(maxFields);
                index = 0;
            }
        } else if (c == L'\\') {
            escape = true;
            fieldStart = false;
        } else if (c == L'\n' || c == L'\r') {
            // line breaks carry no meaning
        } else if ((c == L' ' || c == L'\t') && fieldStart) {
            // leading blanks of a field are dropped
        } else {
            field.push_back(c);
            fieldStart = false;
        }
    }
    if (index == 0) {
        result.pop_back();
    } else if (keepUnterminatedField && index < maxFields) {
        result.back()[index] = field;
    }
}

void UnicodeCfgParser::reportOverlongRecord(const std::vector<std::wstring>& record) const {
    std::string line;
    for (size_t i = 0; i < record.size(); ++i) {
        if (i > 0) line += ',';
        line += convertWStringToUtf8String(record[i]);
    }
    std::cerr << "Parser Error: Too many tokens in line: " << line << std::endl;
}

bool UnicodeCfgParser::parseFromUTF8File(irr::io::IFileSystem* fileSystem, const char* path) {
    irr::io::IReadFile* file = fileSystem ? fileSystem->createAndOpenFile(path) : nullptr;
    if (!file) return false;
    const long size = file->getSize();
    std::string bytes(size > 0 ? static_cast<size_t>(size) : 0u, '\0');
    const irr::s32 got = bytes.empty() ? 0 : file->read(&bytes[0], static_cast<irr::u32>(bytes.size()));
    file->drop();
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0u);
    // The decoding stops at the first zero byte, as for a C string.
    const size_t zero = bytes.find('\0');
    if (zero != std::string::npos) bytes.resize(zero);
    parse(convertUtf8ToWString(bytes));
    return true;
}

std::wstring escapeForUnicodeCfgParser(const std::wstring& text) {
    static const std::wstring charsToEscape = L";,\\\n";
    static const std::wstring charReplacements = L";,\\n";
    return escapeString(text, charsToEscape, charReplacements, L'\\');
}
