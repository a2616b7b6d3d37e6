// Waits for the answer to one remote procedure call while a waiting screen is
// drawn, then hands it to the result or error handler. Not built yet: it
// waits for nothing.
#pragma once

#include "online/rpc/IRemoteProcedureCaller.h"

#include <functional>

class Drawer2D;
class IRPC;
namespace irr {
class IrrlichtDevice;
namespace video { class ITexture; }
}

class BlockingProcedureCaller : public IRemoteProcedureCaller {
public:
    using ResultHandler = std::function<bool(IRPCValue* result, unsigned int callerId)>;
    using ErrorHandler =
        std::function<bool(int code, const std::string& message, IRPCValue* data, unsigned int callerId)>;

    BlockingProcedureCaller(IRPC* rpc, irr::IrrlichtDevice* device, Drawer2D* drawer,
                            irr::video::ITexture* waitTexture);

    bool blockForResult(unsigned int callerId, const ResultHandler& onResult, const ErrorHandler& onError,
                        const std::function<void()>& draw = [] {});

    void OnProcedureResult(IRPCValue* result, unsigned int callerId) override;
};
