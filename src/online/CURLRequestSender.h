// HTTPS transport of the JSON-RPC client; filled in with the online services.
#pragma once

#include "online/IRequestSender.h"

#include <string>

class CURLRequestSender : public IRequestSender {
public:
    CURLRequestSender(const std::string& url, bool disablePeerVerification, bool disableHostVerification,
                      bool acceptCompressed);
};
