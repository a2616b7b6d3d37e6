// Sends the JSON-RPC client's requests as HTTPS POSTs to one server address and
// hands back the replies. Not built yet: it sends nothing.
#pragma once

#include "online/IRequestSender.h"

#include <string>

class CURLRequestSender : public IRequestSender {
public:
    CURLRequestSender(const std::string& url, bool disablePeerVerification, bool disableHostVerification,
                      bool acceptCompressed);
};
