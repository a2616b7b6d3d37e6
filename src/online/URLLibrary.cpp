#include "online/URLLibrary.h"

void initURLLibraryGlobally() {}

void cleanupURLLibraryGlobally() {}
