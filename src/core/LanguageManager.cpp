#include "core/LanguageManager.h"

LanguageManager* lmgr = nullptr;

LanguageManager::LanguageManager(ICommonAppContext*, const std::string&, const std::string&, int) {}
