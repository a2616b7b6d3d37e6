// Sends the JSON-RPC client's requests as HTTPS POSTs to one server address
// over one reused connection handle and hands back the replies.
#pragma once

#include "online/rpc/IRequestSender.h"

#include <string>

struct curl_slist;

class CURLRequestSender : public IRequestSender {
public:
    // The two skip flags turn off the checks of the server's certificate and
    // host name; acceptCompressed asks for compressed replies.
    CURLRequestSender(const std::string& url, bool disablePeerVerification, bool disableHostVerification,
                      bool acceptCompressed);
    ~CURLRequestSender() override;
    CURLRequestSender(const CURLRequestSender&) = delete;
    CURLRequestSender& operator=(const CURLRequestSender&) = delete;

    unsigned int sendRequest(const std::string& request, std::string& reply) override;

    // Trusts the certificate authorities in the PEM file as well as the
    // system's for this sender. False when the file cannot be read.
    bool addTrustedCAFile(const std::string& path);

    // Seconds until a connection attempt, or a transfer that moves fewer than
    // 30 bytes per second, is given up.
    void setTimeouts(long connectSeconds, long lowSpeedSeconds);

    // When the environment names QUARVEN_LOOPBACK_ONLY (test runs), a sender
    // for any host but this machine fails every request without sending it.
    static bool hostAllowed(const std::string& url);

private:
    static size_t headerCallback(char* data, size_t size, size_t count, void* self);
    static size_t writeCallback(char* data, size_t size, size_t count, void* self);

    void* curl = nullptr;
    curl_slist* headers = nullptr;
    std::string accumulator;
    bool replyIsJSON = true;
    bool allowed = true;
    std::string url;
    std::string caBundle;
};
