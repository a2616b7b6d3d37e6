// Process-wide set-up of the URL transfer library; filled in with the online services.
#pragma once

void initURLLibraryGlobally();
void cleanupURLLibraryGlobally();
