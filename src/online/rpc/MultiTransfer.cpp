#include "online/rpc/MultiTransfer.h"

#include "util/timing.h"

#include <sys/select.h>

#include <iostream>

bool performMultiBlocking(CURLM* multi) {
    int running = 0;
    curl_multi_perform(multi, &running);
    std::cout << "runningHandles: " << running << "\n";
    bool result = true;
    while (running >= 1 && result) {
        fd_set readSet, writeSet, errorSet;
        FD_ZERO(&readSet);
        FD_ZERO(&writeSet);
        FD_ZERO(&errorSet);
        int highest = -1;
        long timeoutMs = -1;
        timeval wait{1, 0};
        curl_multi_timeout(multi, &timeoutMs);
        if (timeoutMs >= 0) {
            wait.tv_sec = timeoutMs / 1000;
            wait.tv_usec = timeoutMs < 2000 ? (timeoutMs % 1000) * 1000 : 0;
            if (timeoutMs >= 2000) wait.tv_sec = 1;
        }
        const CURLMcode code = curl_multi_fdset(multi, &readSet, &writeSet, &errorSet, &highest);
        if (code != CURLM_OK) {
            std::cerr << "curl_multi_fdset() failed, code " << code << "\n";
            result = false;
        }
        if (timeoutMs > 0) {
            if (highest == -1)
                delay(static_cast<uint32_t>(timeoutMs < 1000 ? timeoutMs : 1000));
            else
                select(highest + 1, &readSet, &writeSet, &errorSet, &wait);
        } else if (timeoutMs < 0 && highest == -1) {
            // No time-out and nothing to wait on: a short pause keeps the loop from spinning.
            delay(1);
        }
        curl_multi_perform(multi, &running);
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg == CURLMSG_DONE) {
            if (message->data.result == CURLE_OK) continue;
            std::cerr << "Error: msg->data.result: " << message->data.result << "\n";
        } else {
            std::cerr << "Error: msg->msg: " << message->msg << "\n";
        }
        result = false;
    }
    return result;
}

void curl_assert(int code) {
    if (code != CURLE_OK) std::cerr << "curl call failed: " << curl_easy_strerror(static_cast<CURLcode>(code)) << "\n";
}
