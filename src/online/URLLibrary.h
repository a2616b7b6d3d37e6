// The process-wide set-up and clean-up of the URL transfer library that the
// HTTPS requests use. Not built yet: both do nothing.
#pragma once

void initURLLibraryGlobally();
void cleanupURLLibraryGlobally();
