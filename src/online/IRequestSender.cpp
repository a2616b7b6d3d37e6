#include "online/IRequestSender.h"

IRequestSender::~IRequestSender() = default;
