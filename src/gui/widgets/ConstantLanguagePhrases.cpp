#include "gui/widgets/ConstantLanguagePhrases.h"

#include "gui/widgets/UnicodeCfgParser.h"

const std::wstring ConstantLanguagePhrases::emptyResult;

ConstantLanguagePhrases::ConstantLanguagePhrases(
    std::initializer_list<std::pair<std::wstring, std::wstring>> list) {
    for (const auto& phrase : list) insertPhrase(phrase.first, phrase.second);
}

ConstantLanguagePhrases::ConstantLanguagePhrases(irr::io::IFileSystem* fileSystem, const char* path) {
    UnicodeCfgParser parser(2);
    if (!parser.parseFromUTF8File(fileSystem, path)) return;
    for (const std::vector<std::wstring>& record : parser.getResult()) insertPhrase(record[0], record[1]);
}

void ConstantLanguagePhrases::insertPhrase(const std::wstring& key, const std::wstring& text) {
    std::vector<std::wstring>& pieces = phrases[key];
    pieces.clear();
    std::wstring piece;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'%' && i + 1 < text.size()) {
            if (text[i + 1] == L's') {
                pieces.push_back(piece);
                piece.clear();
            } else {
                piece.push_back(text[i + 1]);  // "%%" is one percent sign
            }
            ++i;
        } else {
            piece.push_back(text[i]);
        }
    }
    pieces.push_back(piece);
}

std::wstring ConstantLanguagePhrases::getPhrase(const std::wstring& key, const std::vector<std::wstring>& arguments,
                                                const ILanguagePhrases* fallback) const {
    const auto it = phrases.find(key);
    if (it == phrases.end()) return fallback ? fallback->getPhrase(key, arguments, nullptr) : key;
    std::wstring out;
    size_t next = 0;
    for (const std::wstring& piece : it->second) {
        out += piece;
        if (next < arguments.size()) out += arguments[next++];
    }
    return out;
}

const std::wstring& ConstantLanguagePhrases::getPhrase(const std::wstring& key,
                                                       const ILanguagePhrases* fallback) const {
    const auto it = phrases.find(key);
    if (it == phrases.end()) return fallback ? fallback->getPhrase(key, nullptr) : key;
    return it->second.empty() ? emptyResult : it->second.front();
}
