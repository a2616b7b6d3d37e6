#include "online/rpc/URLLibrary.h"

#include <curl/curl.h>

void initURLLibraryGlobally() { curl_global_init(CURL_GLOBAL_ALL); }

void cleanupURLLibraryGlobally() { curl_global_cleanup(); }
