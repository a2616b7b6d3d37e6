// Waits for the answer to one remote procedure call while a turning wait
// image is drawn, then hands it to the result or error handler. Input is kept
// from the program's GUI during the wait. A wait that sees no answer within
// its time-out ends as the transport failure -32603; a reply that arrives
// outside a wait (late, or never awaited) is dropped and its value deleted.
#pragma once

#include "online/rpc/IRemoteProcedureCaller.h"

#include <functional>

class Drawer2D;
class IRPC;
namespace irr {
class IrrlichtDevice;
class IEventReceiver;
namespace video { class ITexture; class IVideoDriver; }
}

class BlockingProcedureCaller : public IRemoteProcedureCaller {
public:
    using ResultHandler = std::function<bool(IRPCValue* result, unsigned int callerId)>;
    using ErrorHandler =
        std::function<bool(int code, const std::string& message, IRPCValue* data, unsigned int callerId)>;

    // waitTexture may be null: the screen is then only cleared and the draw function runs.
    BlockingProcedureCaller(IRPC* rpc, irr::IrrlichtDevice* device, Drawer2D* drawer,
                            irr::video::ITexture* waitTexture);

    // Runs the client's updates (one frame and one update per 40 ms) until the
    // reply for callerId has been handled, the device stops or the time-out
    // passes; the handler's result (false after a stop or a time-out).
    bool blockForResult(unsigned int callerId, const ResultHandler& onResult, const ErrorHandler& onError,
                        const std::function<void()>& draw = [] {});
    // The same with the default error handler: a message box with the server's text and "OK".
    bool blockForResult(unsigned int callerId, const ResultHandler& onResult,
                        const std::function<void()>& draw = [] {});

    void OnProcedureResult(IRPCValue* result, unsigned int callerId) override;
    void OnProcedureError(int code, const std::string& message, IRPCValue* data, unsigned int callerId) override;

    // Seconds a wait lasts at most (60 unless set).
    void setTimeout(double seconds) { timeoutSeconds = seconds; }
    // Side in pixels of the wait image on a screen of that size.
    static int waitImageSide(unsigned width, unsigned height);

private:
    void drawWaitFrame(int side, const std::function<void()>& draw);

    IRPC* rpc;
    irr::IrrlichtDevice* device;
    irr::video::IVideoDriver* driver;
    Drawer2D* drawer;
    irr::video::ITexture* waitTexture;
    ErrorHandler defaultErrorHandler;
    ResultHandler resultHandler;
    ErrorHandler errorHandler;
    unsigned int awaitedCallerId = 0;
    bool waiting = false;
    bool handlerResult = false;
    double timeoutSeconds = 60.0;
};
