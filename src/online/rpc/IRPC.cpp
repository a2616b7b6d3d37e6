#include "online/rpc/IRPC.h"

IRPC::~IRPC() = default;

IRemoteProcedureCallReceiver::~IRemoteProcedureCallReceiver() = default;
