#include "online/CURLRequestSender.h"

CURLRequestSender::CURLRequestSender(const std::string&, bool, bool, bool) {}
