#include "fusion/ThreadInfo.h"

ThreadInfo::ThreadInfo(void*) {}
