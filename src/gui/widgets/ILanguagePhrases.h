// Phrase lookup by key ("Class::KEY"). Components keep a built-in English
// table and pass it as the fallback; the key itself is the last resort, which
// makes a missing phrase visible.
#pragma once

#include <string>
#include <vector>

class ILanguagePhrases {
public:
    virtual ~ILanguagePhrases() = default;
    // The phrase with its "%s" places filled by the arguments in order.
    virtual std::wstring getPhrase(const std::wstring& key, const std::vector<std::wstring>& arguments,
                                   const ILanguagePhrases* fallback) const = 0;
    // The phrase up to its first "%s"; the reference lives as long as the
    // table, the fallback or (for an unknown key) the caller's key.
    virtual const std::wstring& getPhrase(const std::wstring& key, const ILanguagePhrases* fallback) const = 0;
};
