#include "online/rpc/BlockingProcedureCaller.h"

#include "gui/draw/Drawer2D.h"
#include "gui/draw/EngineCompat.h"
#include "gui/widgets/CMBox.h"
#include "online/rpc/IRPC.h"
#include "online/rpc/IRPCValue.h"
#include "util/timing.h"
#include "util/utf8.h"

#include <irrlicht.h>

#include <cmath>

using namespace irr;

namespace {
// The code a transport failure reaches its caller with.
constexpr int kTransportFailure = -32603;
}  // namespace

BlockingProcedureCaller::BlockingProcedureCaller(IRPC* rpc, IrrlichtDevice* device, Drawer2D* drawer,
                                                 video::ITexture* waitTexture)
    : rpc(rpc), device(device), driver(device ? device->getVideoDriver() : nullptr), drawer(drawer),
      waitTexture(waitTexture) {
    defaultErrorHandler = [device](int, const std::string& message, IRPCValue* data, unsigned int) {
        if (device)
            new CMBox(device, convertUtf8ToWString(message), 0.75f, 0.75f, L"OK", nullptr, -1, -1, true,
                      gui::EGUIA_UPPERLEFT, gui::EGUIA_UPPERLEFT);
        delete data;
        return false;
    };
}

int BlockingProcedureCaller::waitImageSide(unsigned width, unsigned height) {
    return static_cast<int>(std::sqrt(static_cast<double>(width) * height) * 0.049410625 + 0.5);
}

bool BlockingProcedureCaller::blockForResult(unsigned int callerId, const ResultHandler& onResult,
                                             const std::function<void()>& draw) {
    return blockForResult(callerId, onResult, defaultErrorHandler, draw);
}

bool BlockingProcedureCaller::blockForResult(unsigned int callerId, const ResultHandler& onResult,
                                             const ErrorHandler& onError, const std::function<void()>& draw) {
    if (!device || !rpc) return false;
    IEventReceiver* previousReceiver = device->getEventReceiver();
    device->setEventReceiver(nullptr);
    awaitedCallerId = callerId;
    waiting = true;
    handlerResult = false;
    resultHandler = onResult;
    errorHandler = onError;
    const core::dimension2d<u32> screen = driver->getScreenSize();
    const int side = waitImageSide(screen.Width, screen.Height);
    const double end = getSecs() + timeoutSeconds;
    while (waiting && device->run()) {
        if (device->isWindowActive()) drawWaitFrame(side, draw);
        rpc->update();
        if (!waiting) break;
        if (getSecs() >= end) {
            // The reply may still come: it then arrives outside a wait and is dropped.
            waiting = false;
            if (errorHandler) handlerResult = errorHandler(kTransportFailure, "Bad response from server.", nullptr, callerId);
            break;
        }
        delay(40);
    }
    waiting = false;
    device->setEventReceiver(previousReceiver);
    return handlerResult;
}

void BlockingProcedureCaller::drawWaitFrame(int side, const std::function<void()>& draw) {
    beginSceneClearColorAndDepth(driver, video::SColor(255, 0, 0, 0));
    if (waitTexture && drawer) {
        const core::dimension2d<u32> screen = driver->getScreenSize();
        const long turns = static_cast<long>(getSecs() * 72.0 + 0.5);
        drawer->draw(waitTexture, core::vector2d<s32>(screen.Width / 2, screen.Height / 2),
                     core::dimension2d<s32>(side, side), -static_cast<f32>(turns % 360),
                     core::vector2d<f32>(0.5f, 0.5f));
    }
    if (draw) draw();
    driver->endScene();
}

void BlockingProcedureCaller::OnProcedureResult(IRPCValue* result, unsigned int callerId) {
    if (!waiting || !resultHandler) {
        delete result;
        return;
    }
    handlerResult = resultHandler(result, callerId);
    waiting = callerId != awaitedCallerId;
}

void BlockingProcedureCaller::OnProcedureError(int code, const std::string& message, IRPCValue* data,
                                               unsigned int callerId) {
    if (!waiting || !errorHandler) {
        delete data;
        return;
    }
    handlerResult = errorHandler(code, message, data, callerId);
    waiting = callerId != awaitedCallerId;
}
