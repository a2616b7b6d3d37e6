#include "online/rpc/CURLRequestSender.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

constexpr size_t kMaxReplyBytes = 64u << 20;

bool readFile(const std::string& path, std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    content = text.str();
    return true;
}

}  // namespace

CURLRequestSender::CURLRequestSender(const std::string& url, bool disablePeerVerification,
                                     bool disableHostVerification, bool acceptCompressed)
    : url(url) {
    allowed = hostAllowed(url);
    CURL* handle = curl_easy_init();
    curl = handle;
    if (!handle) return;
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "localhost,127.0.0.1");
    if (disablePeerVerification) curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 0L);
    if (disableHostVerification) curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &CURLRequestSender::headerCallback);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &CURLRequestSender::writeCallback);
    setTimeouts(10, 30);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 30L);
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    if (acceptCompressed) curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    // Only the two web protocols: a settable address must not reach files or other services.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https,http");
    headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
}

CURLRequestSender::~CURLRequestSender() {
    if (curl) curl_easy_cleanup(static_cast<CURL*>(curl));
    curl_slist_free_all(headers);
}

void CURLRequestSender::setTimeouts(long connectSeconds, long lowSpeedSeconds) {
    if (!curl) return;
    curl_easy_setopt(static_cast<CURL*>(curl), CURLOPT_CONNECTTIMEOUT, connectSeconds);
    curl_easy_setopt(static_cast<CURL*>(curl), CURLOPT_LOW_SPEED_TIME, lowSpeedSeconds);
}

bool CURLRequestSender::addTrustedCAFile(const std::string& path) {
    if (!curl) return false;
    std::string extra;
    if (!readFile(path, extra)) {
        std::fprintf(stderr, "The certificate file %s cannot be read.\n", path.c_str());
        return false;
    }
    // The system's bundle first, then the extra authorities: one blob trusts both.
    std::string bundle;
    char* systemBundle = nullptr;
    if (curl_easy_getinfo(static_cast<CURL*>(curl), CURLINFO_CAINFO, &systemBundle) == CURLE_OK && systemBundle)
        readFile(systemBundle, bundle);
    if (!bundle.empty() && bundle.back() != '\n') bundle += '\n';
    caBundle = bundle + extra;
    curl_blob blob{const_cast<char*>(caBundle.data()), caBundle.size(), CURL_BLOB_NOCOPY};
    return curl_easy_setopt(static_cast<CURL*>(curl), CURLOPT_CAINFO_BLOB, &blob) == CURLE_OK;
}

bool CURLRequestSender::hostAllowed(const std::string& url) {
    if (!std::getenv("QUARVEN_LOOPBACK_ONLY")) return true;
    CURLU* parsed = curl_url();
    bool loopback = false;
    char* host = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        loopback = std::strcmp(host, "127.0.0.1") == 0 || std::strcmp(host, "localhost") == 0;
        curl_free(host);
    }
    curl_url_cleanup(parsed);
    return loopback;
}

unsigned int CURLRequestSender::sendRequest(const std::string& request, std::string& reply) {
    reply.clear();
    if (!curl) return SEND_FAILED;
    if (!allowed) {
        std::fprintf(stderr, "Request not sent: this run may only reach this machine.\n");
        return SEND_FAILED;
    }
    CURL* handle = static_cast<CURL*>(curl);
    replyIsJSON = true;
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.c_str());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.size()));
    const CURLcode result = curl_easy_perform(handle);
    reply.swap(accumulator);
    accumulator.clear();
    if (result != CURLE_OK) return SEND_FAILED;
    return replyIsJSON ? SUCCESS : NOT_JSON;
}

size_t CURLRequestSender::headerCallback(char* data, size_t size, size_t count, void* self) {
    const size_t length = size * count;
    static const char kName[] = "Content-Type:";
    constexpr size_t kNameLength = sizeof kName - 1;
    if (length >= kNameLength && std::memcmp(data, kName, kNameLength) == 0) {
        const std::string line(data, length);
        static_cast<CURLRequestSender*>(self)->replyIsJSON = line.find("application/json") != std::string::npos;
    }
    return length;
}

size_t CURLRequestSender::writeCallback(char* data, size_t size, size_t count, void* self) {
    const size_t length = size * count;
    std::string& accumulator = static_cast<CURLRequestSender*>(self)->accumulator;
    // A reply far beyond any the server sends ends the transfer as failed.
    if (accumulator.size() + length > kMaxReplyBytes) return 0;
    accumulator.append(data, length);
    return length;
}
