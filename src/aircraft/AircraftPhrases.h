// The built-in English texts of the aircraft profile and of the aircraft
// manager, the fallbacks of the current language's phrases.
#pragma once

#include <string>

class ILanguagePhrases;

// The profile's editors: checklist editor and data form labels.
const ILanguagePhrases& aircraftDefaultPhrases();
// The aircraft setup window.
const ILanguagePhrases& aircraftManagerDefaultPhrases();

// The text of key in the language's phrases (may be null), else in the profile's table.
std::wstring aircraftPhrase(const ILanguagePhrases* language, const wchar_t* key);
// The same over the setup window's table.
std::wstring aircraftManagerPhrase(const ILanguagePhrases* language, const wchar_t* key);
