#include "online/IRemoteProcedureCaller.h"

#include "online/IRPCValue.h"

IRemoteProcedureCaller::~IRemoteProcedureCaller() = default;

void IRemoteProcedureCaller::OnProcedureError(int, const std::string&, IRPCValue* data, unsigned int) {
    delete data;
}
