// The transport that carries remote procedure call requests to the server
// and brings their replies back.
#pragma once

#include <string>

class IRequestSender {
public:
    enum Result : unsigned int { SUCCESS = 0, SEND_FAILED = 1, NOT_JSON = 2 };

    virtual ~IRequestSender();
    // Sends the request text and fills reply with the answer's body. SUCCESS
    // when an answer came whose content type allows JSON, SEND_FAILED when
    // the exchange failed, NOT_JSON when the answer names another type.
    virtual unsigned int sendRequest(const std::string& request, std::string& reply) = 0;
};

// The text of each result code, indexed by it.
extern const char* const requestSenderErrorMessage[3];
