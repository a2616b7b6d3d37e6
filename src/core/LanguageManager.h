// Languages and their phrase tables; filled in with the languages.
#pragma once

#include <string>

class ICommonAppContext;

class LanguageManager {
public:
    LanguageManager(ICommonAppContext* context, const std::string& languageFolder, const std::string& settingsFile,
                    int defaultIndex);
};

// The language manager of the running application; null while there is none.
extern LanguageManager* lmgr;
