#include "online/IRPC.h"

IRPC::~IRPC() = default;

IRemoteProcedureCallReceiver::~IRemoteProcedureCallReceiver() = default;
