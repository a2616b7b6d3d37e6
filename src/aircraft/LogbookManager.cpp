#include "aircraft/LogbookManager.h"

LogbookManager::LogbookManager(Context*) {}

void LogbookManager::update() {}
