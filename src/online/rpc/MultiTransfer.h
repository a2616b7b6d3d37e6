// Runs every transfer of a libcurl multi handle to its end on the calling
// thread, waiting in select (at most a second per pass) instead of polling.
#pragma once

#include <curl/curl.h>

// True when every transfer ended without a transport error. A server's error
// status is no transport error: callers that care check their handles' status.
// The caller owns the multi handle and its easy handles.
bool performMultiBlocking(CURLM* multi);

// The check after a libcurl call: a failing code is printed, nothing else.
void curl_assert(int code);
