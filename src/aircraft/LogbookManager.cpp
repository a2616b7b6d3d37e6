#include "aircraft/LogbookManager.h"

LogbookManager::LogbookManager() = default;

void LogbookManager::update() {}
