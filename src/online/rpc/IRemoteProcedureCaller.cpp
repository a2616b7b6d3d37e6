#include "online/rpc/IRemoteProcedureCaller.h"

#include "online/rpc/IRPCValue.h"

IRemoteProcedureCaller::~IRemoteProcedureCaller() = default;

void IRemoteProcedureCaller::OnProcedureError(int, const std::string&, IRPCValue* data, unsigned int) {
    delete data;
}
