#include "online/rpc/URLRetriever.h"

#include "online/rpc/CURLRequestSender.h"

#include <curl/curl.h>

#include <cstring>

namespace {

struct Sink {
    std::string* body;
    size_t limit;
};

size_t appendBody(char* data, size_t size, size_t count, void* userData) {
    Sink* sink = static_cast<Sink*>(userData);
    const size_t length = size * count;
    if (sink->body->size() + length > sink->limit) return 0;
    sink->body->append(data, length);
    return length;
}

bool isLoopbackHost(const char* host) {
    return std::strcmp(host, "127.0.0.1") == 0 || std::strcmp(host, "localhost") == 0 ||
           std::strcmp(host, "[::1]") == 0 || std::strcmp(host, "::1") == 0;
}

}  // namespace

URLRetriever::URLRetriever(double timeout, Settings settings)
    : AParallelFunction(timeout, [settings](IValue* argument) { return download(settings, argument); }) {}

bool URLRetriever::addressAllowed(const std::string& address) {
    if (!CURLRequestSender::hostAllowed(address)) return false;
    CURLU* parsed = curl_url();
    bool allowed = false;
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_set(parsed, CURLUPART_URL, address.c_str(), 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
        allowed = std::strcmp(scheme, "https") == 0 || (std::strcmp(scheme, "http") == 0 && isLoopbackHost(host));
    }
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(parsed);
    return allowed;
}

AParallelFunction::IValue* URLRetriever::download(const Settings& settings, IValue* argument) {
    auto* result = new Result;
    const URL* url = dynamic_cast<const URL*>(argument);
    if (!url || !addressAllowed(url->address)) {
        result->error = "address not allowed";
        return result;
    }
    CURL* handle = curl_easy_init();
    if (!handle) {
        result->error = "no transfer handle";
        return result;
    }
    char reason[CURL_ERROR_SIZE] = "";
    Sink sink{&result->body, settings.maxBodyBytes};
    curl_easy_setopt(handle, CURLOPT_URL, url->address.c_str());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "localhost,127.0.0.1");
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https,http");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caFile.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, settings.caFile.c_str());
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, settings.connectSeconds);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, settings.transferSeconds);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, reason);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &appendBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    const CURLcode code = curl_easy_perform(handle);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result->httpStatus);
    curl_easy_cleanup(handle);
    result->transferred = code == CURLE_OK;
    result->timedOut = code == CURLE_OPERATION_TIMEDOUT;
    if (code != CURLE_OK)
        result->error = reason[0] ? reason : curl_easy_strerror(code);
    else if (result->httpStatus != 200)
        result->error = "HTTP status " + std::to_string(result->httpStatus);
    return result;
}
