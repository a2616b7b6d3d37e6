#include "chart/store/SearchBoxHandler.h"

SearchBoxHandler::SearchBoxHandler(Context* context) : context(context) {}
