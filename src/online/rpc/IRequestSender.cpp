#include "online/rpc/IRequestSender.h"

IRequestSender::~IRequestSender() = default;

const char* const requestSenderErrorMessage[3] = {"Success", "Sending of request unsuccessful.",
                                                  "Bad response from server."};
