// The process-wide set-up and clean-up of the URL transfer library that the
// HTTPS requests use; once per run, before any thread uses the library.
#pragma once

void initURLLibraryGlobally();
void cleanupURLLibraryGlobally();
