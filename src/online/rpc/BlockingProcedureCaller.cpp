#include "online/rpc/BlockingProcedureCaller.h"

#include "online/rpc/IRPCValue.h"

BlockingProcedureCaller::BlockingProcedureCaller(IRPC*, irr::IrrlichtDevice*, Drawer2D*, irr::video::ITexture*) {}

bool BlockingProcedureCaller::blockForResult(unsigned int, const ResultHandler&, const ErrorHandler&,
                                             const std::function<void()>&) {
    return false;
}

void BlockingProcedureCaller::OnProcedureResult(IRPCValue* result, unsigned int) { delete result; }
