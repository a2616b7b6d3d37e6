// Helpers shared by the socket classes: diagnostics and waiting on a handle.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

// Writes "errno: N", "socket error: <text>" (the message, or the system's text
// for errno when it is null) and a backtrace of the caller to standard output.
// Leaves errno as it found it.
void handleErrorMessage(const char* message);

// Keeps a diagnostic that a polling caller would hit every frame (a failing
// receive or send) from flooding the output: the same errno is reported again
// only after a pause, and the repeats in between are counted in that report.
class ErrorReportThrottle {
public:
    void report(const char* message = nullptr);

private:
    int lastErrno = 0;
    double lastReport = 0.0;
    unsigned long suppressed = 0;
};

// Waits up to timeoutMs milliseconds for poll events on a handle (poll, so
// handles above FD_SETSIZE work). The events that occurred, 0 on time-out,
// -1 on an error or an invalid handle. Interrupted waits resume.
int waitForSocket(int handle, short events, unsigned int timeoutMs);

// The local address (as text) and port a socket handle is bound to; port 0 when it is not.
std::pair<std::string, uint16_t> localEndpointOf(int handle);
