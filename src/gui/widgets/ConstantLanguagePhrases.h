// A read-only phrase table, built from a component's built-in (key, text)
// list or from a phrase file of two-field records. Each text is kept cut at
// its "%s" places so that lookups only join pieces and arguments.
#pragma once

#include "gui/widgets/ILanguagePhrases.h"

#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace irr { namespace io { class IFileSystem; } }

class ConstantLanguagePhrases : public ILanguagePhrases {
public:
    ConstantLanguagePhrases(std::initializer_list<std::pair<std::wstring, std::wstring>> phrases);
    // A file that cannot be opened gives an empty table.
    ConstantLanguagePhrases(irr::io::IFileSystem* fileSystem, const char* path);

    std::wstring getPhrase(const std::wstring& key, const std::vector<std::wstring>& arguments,
                           const ILanguagePhrases* fallback) const override;
    const std::wstring& getPhrase(const std::wstring& key, const ILanguagePhrases* fallback) const override;

    size_t size() const { return phrases.size(); }

private:
    // A later phrase with the same key replaces the earlier one.
    void insertPhrase(const std::wstring& key, const std::wstring& text);

    static const std::wstring emptyResult;
    std::unordered_map<std::wstring, std::vector<std::wstring>> phrases;
};
