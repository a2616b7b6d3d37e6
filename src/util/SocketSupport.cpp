#include "util/SocketSupport.h"

#include "util/timing.h"

#include <arpa/inet.h>
#include <execinfo.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <iostream>

namespace {

// A repeated error is shown again after this many seconds at the earliest.
constexpr double kRepeatInterval = 10.0;

} // namespace

void handleErrorMessage(const char* message) {
    const int err = errno;
    char textBuffer[256];
    const char* text = message ? message : strerror_r(err, textBuffer, sizeof(textBuffer));
    std::cout << "errno: " << err << std::endl;
    std::cout << "socket error: " << text << std::endl;
    void* frames[100];
    const int count = backtrace(frames, 100);
    backtrace_symbols_fd(frames, count, 1);
    errno = err;
}

void ErrorReportThrottle::report(const char* message) {
    const int err = errno;
    const double now = getSecs();
    if (err == lastErrno && now - lastReport < kRepeatInterval) {
        ++suppressed;
        return;
    }
    if (suppressed > 0) {
        std::cout << "socket error repeated " << suppressed << " more times" << std::endl;
        suppressed = 0;
    }
    lastErrno = err;
    lastReport = now;
    errno = err;
    handleErrorMessage(message);
}

int waitForSocket(int handle, short events, unsigned int timeoutMs) {
    if (handle < 0) return -1;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd entry{handle, events, 0};
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        const int wait = static_cast<int>(std::max<long long>(0, std::min<long long>(left, INT_MAX)));
        const int rc = poll(&entry, 1, wait);
        if (rc > 0) return (entry.revents & POLLNVAL) ? -1 : entry.revents;
        if (rc == 0) return 0;
        if (errno != EINTR) return -1;
    }
}

// The local address (as text) and port a socket is bound to; port 0 when it is not.
std::pair<std::string, uint16_t> localEndpointOf(int handle) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (handle < 0 || getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {"", 0};
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof(text));
        return {text, ntohs(v4->sin_port)};
    }
    if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof(text));
        return {text, ntohs(v6->sin6_port)};
    }
    return {"", 0};
}
